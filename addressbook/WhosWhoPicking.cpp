/*
 * Flattens picked entries into addresses and adds a mail's addresses to the list. AutoAddToWhosWho
 * clears the marks, splits each text into address and name, and looks for entries with that
 * address. A match is marked and its missing name filled in; otherwise the callbacks in
 * AutoAddQuestions decide whether a new entry goes through to the list. A lone text takes a path
 * of its own, AutoAddOne, while several texts share their answers and the chosen group.
 */
#include "addressbook/WhosWhoPicking.h"

#include <memory>
#include <optional>

#include "foundation/text/MailAddressText.h"

namespace taruvo {

std::u16string WhosWhoFilterText(const CWhosWhoData& entry) {
  return entry.Group() + kWhosWhoFieldSeparator + entry.Name() + kWhosWhoFieldSeparator + entry.address;
}

std::vector<ADDRESS_NAME> PickedAddresses(const std::vector<const CWhosWhoData*>& entries) {
  std::vector<ADDRESS_NAME> picked;
  for (const CWhosWhoData* entry : entries) {
    std::vector<std::u16string> parts;
    SplitAddressList(entry->address, parts);
    bool first = true;
    for (const std::u16string& part : parts) {
      if (part.empty()) continue;
      picked.push_back(ADDRESS_NAME{first ? entry->Name() : std::u16string(), part, ""});
      // Cleared after the first non-empty part, so an empty leading element does not use up the
      // name: the parts "", A, B give A with the name and B without.
      first = false;
    }
  }
  return picked;
}

namespace {

struct AutoAddText {
  std::u16string address;
  std::u16string name;
};

// The first separator splits; a further one stays in the name. Without a separator the whole text
// is the address and the name is empty.
AutoAddText SplitAutoAddText(std::u16string_view text) {
  const size_t separator = text.find(kWhosWhoFieldSeparator);
  if (separator == std::u16string_view::npos) return {std::u16string(text), {}};
  return {std::u16string(text.substr(0, separator)), std::u16string(text.substr(separator + 1))};
}

std::vector<CWhosWhoData*> EntriesWithAddress(CWhosWhoList& list, std::u16string_view address) {
  std::vector<CWhosWhoData*> found;
  for (const auto& entry : list.Entries()) {
    if (CompareMailAddresses(entry->address, address) == 0) found.push_back(entry.get());
  }
  return found;
}

bool SameWhosWhoName(const CWhosWhoData& entry, std::u16string_view name) {
  const CWhosWhoData probe(u"", name, u"");
  return CWhosWhoData::CompareName(entry, probe) == 0;
}

bool AutoAddOne(CWhosWhoList& list, const AutoAddText& text, const AutoAddQuestions& questions) {
  const std::vector<CWhosWhoData*> same = EntriesWithAddress(list, text.address);
  for (CWhosWhoData* entry : same) {
    // An entry with the same address and name settles the text before a question is asked,
    // wherever it stands among the matches.
    if (SameWhosWhoName(*entry, text.name)) {
      entry->marked = true;
      return true;
    }
  }
  bool add = false;
  bool cancelled = false;
  if (!same.empty()) {
    CWhosWhoData& existing = *same.front();
    if (!existing.Name().empty() && !text.name.empty()) {
      const AutoAddAnswer answer = questions.ask(kAutoAddOtherNameQuestion);
      add = answer == AutoAddAnswer::kYes;
      cancelled = answer == AutoAddAnswer::kCancel;
      if (answer == AutoAddAnswer::kNo) existing.marked = true;
    } else {
      if (existing.Name().empty() && !text.name.empty()) {
        existing.SetName(text.name);
        list.MarkIndexDirty();
      }
      existing.marked = true;
    }
  } else {
    const AutoAddAnswer answer = questions.ask(kAutoAddUnknownQuestion);
    add = answer == AutoAddAnswer::kYes;
    cancelled = answer == AutoAddAnswer::kCancel;
  }
  if (add) {
    auto entry = std::make_unique<CWhosWhoData>(u"", text.name, text.address);
    // The list takes the entry once the dialog is accepted; otherwise the entry is freed here and
    // the result is still true, as no question was answered with Cancel.
    if (questions.editEntries({entry.get()})) list.AddEntry(std::move(entry)).marked = true;
  }
  return !cancelled;
}

}  // namespace

bool AutoAddToWhosWho(CWhosWhoList& list, const std::vector<std::u16string>& texts, const AutoAddQuestions& questions) {
  list.ClearMarks();
  if (texts.size() == 1) return AutoAddOne(list, SplitAutoAddText(texts.front()), questions);
  std::optional<AutoAddAnswer> otherNameAnswer;
  std::optional<AutoAddAnswer> unknownAnswer;
  std::optional<std::u16string> chosenGroup;
  bool cancelled = false;
  for (const std::u16string& raw : texts) {
    const AutoAddText text = SplitAutoAddText(raw);
    // Searched anew for each text, so a text that repeats an earlier one can find the entry just
    // added for it.
    const std::vector<CWhosWhoData*> same = EntriesWithAddress(list, text.address);
    CWhosWhoData* match = nullptr;
    for (CWhosWhoData* entry : same) {
      if (entry->Name().empty() || text.name.empty() || SameWhosWhoName(*entry, text.name)) {
        match = entry;
        break;
      }
    }
    if (match != nullptr) {
      if (match->Name().empty() && !text.name.empty()) {
        match->SetName(text.name);
        list.MarkIndexDirty();
      }
      match->marked = true;
      continue;
    }
    // Unknown addresses and other names each keep one answer, so a run asks at most two questions
    // however many texts there are.
    std::optional<AutoAddAnswer>& remembered = same.empty() ? unknownAnswer : otherNameAnswer;
    if (!remembered) {
      remembered = questions.ask(same.empty() ? kAutoAddManyUnknownQuestion : kAutoAddManyOtherNameQuestion);
      if (*remembered == AutoAddAnswer::kCancel) cancelled = true;
    }
    if (*remembered != AutoAddAnswer::kYes) {
      if (!same.empty()) same.front()->marked = true;
      if (cancelled) break;
      continue;
    }
    auto entry = std::make_unique<CWhosWhoData>(u"", text.name, text.address);
    if (!chosenGroup) {
      // The first addition chooses the group of all: the entry dialog in
      // its several-entries form, with a stand-by entry.
      CWhosWhoData standBy;
      // Cancelling here skips this text and leaves chosenGroup unset, so the next addition opens
      // the dialog again.
      if (!questions.editEntries({entry.get(), &standBy})) continue;
      chosenGroup = entry->Group();
    } else {
      entry->SetGroup(*chosenGroup);
    }
    list.AddEntry(std::move(entry)).marked = true;
  }
  return !cancelled;
}

}  // namespace taruvo
