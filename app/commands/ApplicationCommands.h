// The application's commands that belong to no window: the About box, the
// program's web pages, saving everything, the text-file conversion (32884,
// while no access runs) and a new send reservation where no window offers
// one of its own (32784, always offered). They join
// the application's table, last in the chain of command targets.
#pragma once

#include <QString>
#include <filesystem>
#include <functional>

#include "app/router/CommandTarget.h"

class QWidget;

namespace taruvo {

struct ApplicationCommandHooks {
  std::filesystem::path programFolder;
  std::filesystem::path dataFolder;
  std::function<bool()> keepsUserMessageId;
  std::function<bool()> accessRunning;
  // The desktop's setting for reporting a link that did not open.
  std::function<bool()> showOpenErrors;
  // Save everything: the workspace list, the open drafts, the frame's
  // state, then the data (false when the data could not be saved).
  std::function<void()> saveWorkspace;
  std::function<void()> saveChildWindows;
  std::function<void()> saveFrameState;
  std::function<bool()> saveAll;
  // The window the About box and messages belong to.
  std::function<QWidget*()> parent;
  // The send dialog for a new mail, with an empty header.
  std::function<void()> newSendDialog;
};

// Told when a save of everything (or of the settings) did not write it all.
inline constexpr char16_t kDataNotSavedMessage[] = u"データを保存できませんでした。";
// Runs save (when set); a save that failed is told with kDataNotSavedMessage,
// so the person does not go on believing the change kept.
void SaveOrTellNotSaved(const std::function<bool()>& save);

// The pages "FAQページ(&Q)" and "アップデート(&D)" open; the download page
// carries the version as "?ver=2.10".
QString FaqPageAddress();
QString DownloadPageAddress();

void AddApplicationCommands(CommandTable& table, ApplicationCommandHooks hooks);

}  // namespace taruvo
