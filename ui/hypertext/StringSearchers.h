// The string searchers whose hits the reading pane highlights, and the
// string search dialog its link menu and the mail window open. Both belong
// to the search subsystem, which app/ installs; tests without it get the
// stand-ins in ui/waiting/.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace taruvo {

class CRoomInfo;

class TextSearcher {
 public:
  virtual ~TextSearcher() = default;
  // The first match at or after from: its offset and length (which may be 0).
  [[nodiscard]] virtual bool FindIn(std::u16string_view text, size_t from, size_t& offset, size_t& length) const = 0;
};

class StringSearcherList {
 public:
  virtual ~StringSearcherList() = default;
  virtual std::vector<const TextSearcher*> Searchers() const = 0;
};

class StringSearchDialog {
 public:
  virtual ~StringSearchDialog() = default;
  // Runs the search dialog over one mailbox, the link text as the initial string.
  virtual void RunForMailbox(const CRoomInfo& room, std::u16string_view initial) = 0;
  // Runs it over a mail window's mailbox, whose selected articles carry the
  // selection mark; severalSelected (more than one article is selected)
  // offers searching only those, and chooses that at the start.
  virtual void RunForArticles(const CRoomInfo& room, std::u16string_view initial, bool severalSelected) = 0;
};

// The installed ones; null restores the stand-in. Each returns the previous.
const StringSearcherList& CurrentStringSearchers();
const StringSearcherList* SetStringSearchers(const StringSearcherList* list);
StringSearchDialog& CurrentStringSearchDialog();
StringSearchDialog* SetStringSearchDialog(StringSearchDialog* dialog);

}  // namespace taruvo
