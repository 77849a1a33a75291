// The document of a mail window: it opens one room's store through a
// demand-load handle of its own, lends the store to its views under a lock
// depth (shared locks nest, an exclusive lock only as the outermost), and
// passes the store's change hints to its views. Several documents may hold
// one store; it is loaded once. User-interface thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "store/files/CDemmandLoadObject.h"

namespace taruvo {

class CMailArticleData;
class CRoomInfo;
class CRoomInfoArray;

// What changed in the store of a title document, as its views hear it. The
// store's lock hands a change on as a number (0 nothing, -1 the list, -2
// texts and marks, -3 marks, else one article's id); the views get it typed.
struct StoreChange {
  enum class Kind { List, TextsAndMarks, Marks, Article };
  Kind kind = Kind::List;
  uint32_t articleId = 0;  // only for Kind::Article

  // The change a store hint names; nothing for 0.
  static std::optional<StoreChange> FromHint(int64_t hint);
  static StoreChange Article(uint32_t id) { return StoreChange{Kind::Article, id}; }
  bool operator==(const StoreChange&) const = default;
};

// A view of a title document; told of every store change, and before the
// marked articles are removed from the store.
class TitleDocView {
 public:
  virtual ~TitleDocView() = default;
  virtual void OnStoreChanged(const StoreChange& change) = 0;
  // How a view's cursor reaches the row it steps to: as a move of the
  // cursor does (with ForceShowText its mail is shown, marked read and
  // entered in the browse history), or only placed there, showing nothing,
  // while the step may still be undone.
  enum class CursorStep { Moved, Placed };
  // The articles marked for removal are about to go: a view showing one
  // steps off it first. A view that shows no article has nothing to do.
  virtual void MoveOffRemovedArticles(CursorStep) {}
  // The cursor and anchor rows (-1 for none), and placing them back there:
  // a move that fails after the views stepped off leaves them as they were.
  virtual std::pair<int, int> CursorAndAnchor() const { return {-1, -1}; }
  virtual void PutCursorAndAnchor(std::pair<int, int>) {}
  // Once a placed step stands: what the cursor's move would have done then.
  virtual void FinishPlacedStep() {}
};

class CTTitleDoc {
 public:
  CTTitleDoc();
  ~CTTitleDoc();
  CTTitleDoc(const CTTitleDoc&) = delete;
  CTTitleDoc& operator=(const CTTitleDoc&) = delete;

  // The room id of an index path ("…/L0000012.IDX"), from its file name;
  // nothing when the name is not "L" and seven digits.
  static std::optional<uint32_t> RoomIdFromPath(const std::filesystem::path& path);

  // Opens the store of the room the path names (the room is made in the
  // registry when missing) and brings it up to date when it can be locked
  // exclusively. False when the path names no room or its store cannot be
  // opened.
  [[nodiscard]] bool OnOpenDocument(const std::filesystem::path& path, CRoomInfoArray& registry);

  CMailArticleData* GetStore() const { return m_store; }
  // The room's registry entry, looked up afresh (the registry may grow).
  CRoomInfo* Room() const;
  uint32_t RoomId() const { return m_roomId; }
  const std::filesystem::path& PathName() const { return m_path; }
  int LockDepth() const { return m_depth; }
  // Whether this document holds its store exclusively now: an operation is
  // changing it (its records may be half removed, its log open for writing).
  bool HeldExclusively() const { return m_depth > 0 && m_exclusive; }
  // What the store kept for the user (its load, its refresh), taken.
  std::vector<StoreReport> TakeReports();

  // The store under one more level of this document's lock, or null when
  // the lock is refused (another holder's exclusive lock, or an exclusive
  // request while this document holds any lock).
  CMailArticleData* LockStore(bool exclusive);
  // Releases one level; the last level releases the handle's lock with the
  // hint, which after an exclusive lock reaches every view of the store.
  void UnlockStore(int64_t hint);

  // Lets the store go now, saving what changed, when no lock of this
  // document is held: the window closes for its mailbox's files to move,
  // and its deletion comes later. Nothing is lent afterwards.
  void ReleaseStore();

  const std::vector<TitleDocView*>& Views() const { return m_views; }
  void AddView(TitleDocView* view);
  void RemoveView(TitleDocView* view);
  // Every view of this document hears of the change (over a snapshot: a
  // view may open or close documents and views meanwhile).
  void UpdateAllViews(const StoreChange& change);

  // The open title documents (for finding a room's window).
  static std::vector<CTTitleDoc*> AllDocuments();

 private:
  static void OnStoreChange(CDemmandLoadHandle& handle, int64_t hint);
  static bool IsAlive(const CTTitleDoc* doc, uint64_t serial);

  CRoomInfoArray* m_registry = nullptr;
  std::unique_ptr<CDemmandLoadHandle> m_handle;
  CMailArticleData* m_store = nullptr;
  int m_depth = 0;
  bool m_exclusive = false;
  uint32_t m_roomId = 0;
  std::filesystem::path m_path;
  std::vector<TitleDocView*> m_views;
  uint64_t m_serial = 0;
};

}  // namespace taruvo
