// What moving from article to article needs of a mail window's article
// list: rows in display order, the cursor, the visible page, the store's
// lock, and showing a row. The title view implements it; the moves
// (ArticleNavigator) run against it without any window, so they are tested
// headless.
#pragma once

#include <cstdint>
#include <optional>

#include "ui/marks/ArticleMarkCodes.h"

namespace taruvo {

class ArticleListView {
 public:
  virtual ~ArticleListView() = default;

  virtual int RowCount() const = 0;
  // The cursor row; -1 on an empty list.
  virtual int CurrentRow() const = 0;
  // Makes the row the cursor and the only selected row.
  virtual void SetCurrentRow(int row) = 0;
  virtual bool IsRowSelected(int row) const = 0;
  virtual int TopRow() const = 0;
  // Scrolls so that the row is the first one shown.
  virtual void SetTopRow(int row) = 0;
  // Whole rows the list shows at once (at least 1).
  virtual int RowsPerPage() const = 0;
  // The id of the article the lower pane shows; 0 for none.
  virtual uint32_t ShownId() const = 0;

  // The store lock of the window (shared locks nest, an exclusive one is
  // granted only as the outermost); false when refused, and the move then
  // does nothing.
  [[nodiscard]] virtual bool LockStore(bool exclusive) = 0;
  virtual void UnlockStore(int64_t hint) = 0;
  // Under a lock: the article id of a row and what its marks are read from;
  // nothing for a row outside the list.
  virtual std::optional<uint32_t> RowId(int row) = 0;
  virtual std::optional<ArticleMarkFacts> RowFacts(int row) = 0;
  // Under a lock: the thread parent's id of an article, nothing for a root
  // (or a store without thread data); and the row that shows an id, -1.
  virtual std::optional<uint32_t> ParentId(uint32_t id) = 0;
  virtual int RowOfId(uint32_t id) = 0;
  // Under the exclusive lock: the row's article loses its unread mark; false
  // when it had none.
  virtual bool ClearUnread(int row) = 0;

  // Shows the row's article in the lower pane, marking it read (no lock held).
  virtual void ShowRow(int row) = 0;
  // Pages the text pane down (or up); true when it moved.
  virtual bool PageText(bool down) = 0;
  // Nothing more to go to: the sound the settings ask for, then the message
  // of "no next article" or "no previous article".
  virtual void NoMoreArticle(bool next) = 0;
};

}  // namespace taruvo
