// The ordered list of sorting rules, kept in MLFILTER.DAB in the data
// folder; the first rule whose conditions hold decides where a mail goes.
// Used on the user-interface thread only: a sort run compiles a copy.
#pragma once

#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/archive/CObject.h"
#include "sort/rules/CMailSortData.h"

namespace taruvo {

class UserPrompt;

inline constexpr char kMailSortFileName[] = "MLFILTER.DAB";
inline constexpr char16_t kMailSortDescription[] = u"メール振り分け設定";

class CMailSortList : public CObject {
  TARUVO_DECLARE_SERIAL(CMailSortList)

 public:
  CMailSortList() = default;
  CMailSortList(const CMailSortList& other) { *this = other; }
  CMailSortList& operator=(const CMailSortList& other);

  // The list read from MLFILTER.DAB, or a new empty one: without a file
  // silently; when generations exist but none loads (damage, a later
  // build's records), the user has been told with the description (and,
  // through `prompt` where one is given, that the rules start empty) and the
  // generations are copied aside first, so that the next save cannot
  // overwrite what they hold.
  static std::unique_ptr<CMailSortList> Load(const std::filesystem::path& dataFolder, UserPrompt* prompt = nullptr);
  // Writes both generations; false when one could not be written (the user
  // has been told). The list in memory stays as it is.
  [[nodiscard]] static bool Save(const std::filesystem::path& dataFolder, const CMailSortList& list);

  // Whether some rule sends mail to the mailbox (names compared without case).
  bool UsesDestination(std::u16string_view name) const;
  // Every rule naming oldName (without case) gets newName; nothing is saved.
  void RenameDestination(std::u16string_view oldName, std::u16string_view newName);

  std::vector<std::unique_ptr<CMailSortData>>& Rules() { return m_rules; }
  const std::vector<std::unique_ptr<CMailSortData>>& Rules() const { return m_rules; }
  size_t GetCount() const { return m_rules.size(); }
  void AddTail(const CMailSortData& rule) { m_rules.push_back(std::make_unique<CMailSortData>(rule)); }
  void RemoveAll() { m_rules.clear(); }

  // A u32 list version 0 (read and ignored), then the rules as objects.
  // Null elements read from a file are dropped.
  void Serialize(CArchive& ar) override;

 private:
  std::vector<std::unique_ptr<CMailSortData>> m_rules;
};

// Registers the rule classes that MLFILTER.DAB may create.
void RegisterMailSortClasses();

}  // namespace taruvo
