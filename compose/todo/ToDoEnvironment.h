// What the to-do items need of the running program that lies above them:
// the data folder their drafts live under, the accounts' addresses and the
// switches of the draft parser. The application installs one at start-up;
// tests install their own.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "codec/outgoing/CMailBuilder.h"

namespace taruvo {

class CUnicodeMap;
class DistributionGroups;

struct ToDoEnvironment {
  std::filesystem::path dataFolder;
  // The Address of the account with this id; empty when there is none.
  std::function<std::u16string(uint32_t account)> accountAddress;
  // Whether an account with this id exists.
  std::function<bool(uint32_t account)> accountExists;
  // Drafts may carry their own Message-ID line (a start-up option).
  bool userMessageIdAllowed = false;
  // The expansion of distribution-group names; null expands nothing.
  DistributionGroups* groups = nullptr;
  // What the trial build takes from the settings.
  MailBuilderSettings builder;
  const CUnicodeMap* noBeginChars = nullptr;
  const CUnicodeMap* noEndChars = nullptr;

  std::filesystem::path UploadFolder() const { return dataFolder / "UPLOAD"; }
};

// The installed environment; an empty one (no data folder, no accounts)
// while none is installed.
const ToDoEnvironment& CurrentToDoEnvironment();
// Installs env (null restores the empty one) and returns the previous one.
const ToDoEnvironment* SetToDoEnvironment(const ToDoEnvironment* env);

}  // namespace taruvo
