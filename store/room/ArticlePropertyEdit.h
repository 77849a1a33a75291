// The property sheet of the selected articles: its pages preset from the
// records flagged selected, and written back into them.
#pragma once

#include <span>

#include "store/files/MAILADDATA.h"
#include "store/room/ArticleProperties.h"

namespace taruvo {

class CMailArticleData;

class ArticlePropertyEdit {
 public:
  // store: the articles' store, held exclusively by the caller.
  explicit ArticlePropertyEdit(CMailArticleData& store) : m_store(store) {}

  // The mark and order pages preset from the selected records.
  ArticlePropertySheetData PresetProperties();
  // Clears every record's thread-work flag, writes both pages back into the
  // selected records and re-sorts when either may have moved an article.
  // True when it re-sorted.
  bool ApplyProperties(const ArticlePropertySheetData& sheet);
  // Marks (set, cleared or left mixed), make-not-new, and the receive time
  // from the changed date parts. True when the display order may have changed.
  bool ApplyMarkPage(const ArticleMarkPageData& page, std::span<MAILADDATA* const> selected);
  // The display time, the ordinal and, in a room that keeps threads, the
  // parent (given by hand, or found by reference again). True when the
  // display order may have changed.
  bool ApplyOrderPage(const ArticleOrderPageData& page, std::span<MAILADDATA* const> selected);

 private:
  bool ApplyParentChoice(const ArticleOrderPageData& page, std::span<MAILADDATA* const> selected);

  CMailArticleData& m_store;
};

}  // namespace taruvo
