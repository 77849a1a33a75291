// The title document: opening a room's store, the lock depth and the change
// hints to the views.
#include "ui/mailwindow/CTTitleDoc.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "platform/services/UiPost.h"
#include "platform/services/UserPrompt.h"
#include "platform/text/WideText.h"
#include "store/files/RoomFiles.h"
#include "store/files/StoreReport.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/room/CMailArticleData.h"
#include "store/room/RoomStoreOpen.h"

namespace taruvo {
namespace {

// The open documents, each with a serial that is not given out twice. A new document can land at
// the address of a deleted one; the serial tells them apart. The mutex guards both the list and
// the counter.
struct TitleDocList {
  std::mutex mutex;
  std::vector<std::pair<CTTitleDoc*, uint64_t>> docs;
  uint64_t nextSerial = 1;
};

TitleDocList& Docs() {
  static TitleDocList list;
  return list;
}

}  // namespace

CTTitleDoc::CTTitleDoc() {
  TitleDocList& list = Docs();
  const std::lock_guard<std::mutex> lock(list.mutex);
  m_serial = list.nextSerial++;
  list.docs.emplace_back(this, m_serial);
}

// The document leaves the list before its store is released, so a change reported during the
// release no longer finds it.
CTTitleDoc::~CTTitleDoc() {
  {
    TitleDocList& list = Docs();
    const std::lock_guard<std::mutex> lock(list.mutex);
    std::erase_if(list.docs, [this](const auto& entry) { return entry.first == this; });
  }
  ReleaseStore();
}

// Does nothing while a lock is held or no store is open, so it can be called again after a
// release.
void CTTitleDoc::ReleaseStore() {
  if (!m_handle || m_depth > 0) return;
  const Outcome saved = m_handle->Release();
  if (!saved) {
    // The last window of a mailbox saves its index as it closes; a save
    // that failed is told once the close is over, not from inside it.
    const Failure failure = saved.Error();
    // The lambda carries its own copy of the failure, because this document may be gone when it
    // runs. If the post is refused, standard error is the fallback.
    if (!PostToUi([failure] { ShowFailure(failure); })) {
      std::fprintf(stderr, "taruvo: %s\n", Utf16ToUtf8(failure.Message()).c_str());
    }
  }
  m_handle.reset();
  m_store = nullptr;
}

std::optional<uint32_t> CTTitleDoc::RoomIdFromPath(const std::filesystem::path& path) {
  const LogFileName name = ParseLogFileName(path.filename().string());
  if (name.id == 0) return std::nullopt;
  return name.id;
}

// m_registry is set last, so Room() gives null until an opening has succeeded.
bool CTTitleDoc::OnOpenDocument(const std::filesystem::path& path, CRoomInfoArray& registry) {
  const std::optional<uint32_t> id = RoomIdFromPath(path);
  if (!id) return false;
  m_handle = OpenRoomIndexById(registry, *id, &CTTitleDoc::OnStoreChange);
  if (!m_handle) return false;
  m_store = static_cast<CMailArticleData*>(m_handle->Object());
  if (m_store == nullptr) return false;
  m_roomId = *id;
  m_path = path;
  // A refused lock only skips the refresh; the document still opens. The hint 0 tells no view, as
  // this one is still opening.
  if (m_handle->Lock(CDemmandLoadHandle::LockMode::Exclusive)) {
    m_store->Refresh();
    m_handle->Unlock(0);
  }
  m_registry = &registry;
  return true;
}

CRoomInfo* CTTitleDoc::Room() const { return m_registry ? m_registry->GetRoom(m_roomId, false) : nullptr; }

std::vector<StoreReport> CTTitleDoc::TakeReports() {
  return m_store ? m_store->TakeReports() : std::vector<StoreReport>{};
}

// Only the outermost lock reaches the handle; nested ones just raise m_depth. A shared request
// inside an exclusive lock is granted, since the store is already held. An exclusive request
// inside any lock is refused, even inside an exclusive one. Each non-null result needs one
// UnlockStore.
CMailArticleData* CTTitleDoc::LockStore(bool exclusive) {
  if (!m_handle || m_store == nullptr) return nullptr;
  if (m_depth > 0) {
    if (exclusive) return nullptr;
    ++m_depth;
    return m_store;
  }
  const auto mode = exclusive ? CDemmandLoadHandle::LockMode::Exclusive : CDemmandLoadHandle::LockMode::Shared;
  if (!m_handle->Lock(mode)) return nullptr;
  m_depth = 1;
  m_exclusive = exclusive;
  return m_store;
}

// The hint is passed on only when the depth reaches 0. At depth 2 an UnlockStore(-3) just lowers
// it to 1, so the outermost caller must give the hint for the whole change.
void CTTitleDoc::UnlockStore(int64_t hint) {
  if (m_depth <= 0) return;
  if (--m_depth == 0) m_handle->Unlock(hint);
}

void CTTitleDoc::AddView(TitleDocView* view) {
  if (std::find(m_views.begin(), m_views.end(), view) == m_views.end()) m_views.push_back(view);
}

void CTTitleDoc::RemoveView(TitleDocView* view) { std::erase(m_views, view); }

// The values 0 to -3 are fixed codes; a positive hint is an article id, so 1234 means that article
// alone changed.
std::optional<StoreChange> StoreChange::FromHint(int64_t hint) {
  switch (hint) {
    case 0: return std::nullopt;
    case -1: return StoreChange{Kind::List};
    case -2: return StoreChange{Kind::TextsAndMarks};
    case -3: return StoreChange{Kind::Marks};
    default: return Article(static_cast<uint32_t>(hint));
  }
}

// A view may remove views or even delete this document while it is told. The loop therefore runs
// over a copy, and the serial is kept in a local because m_serial cannot be read after deletion.
// IsAlive must come before the look at m_views, which skips views removed meanwhile.
void CTTitleDoc::UpdateAllViews(const StoreChange& change) {
  const std::vector<TitleDocView*> snapshot = m_views;
  const uint64_t serial = m_serial;
  for (TitleDocView* view : snapshot) {
    if (!IsAlive(this, serial)) return;
    if (std::find(m_views.begin(), m_views.end(), view) == m_views.end()) continue;
    view->OnStoreChanged(change);
  }
}

// The pointers are not kept alive: once the mutex is dropped, a document may close and leave its
// entry dangling.
std::vector<CTTitleDoc*> CTTitleDoc::AllDocuments() {
  TitleDocList& list = Docs();
  const std::lock_guard<std::mutex> lock(list.mutex);
  std::vector<CTTitleDoc*> docs;
  for (const auto& entry : list.docs) docs.push_back(entry.first);
  return docs;
}

// Compares the pointer without following it, so doc may point to a deleted document.
bool CTTitleDoc::IsAlive(const CTTitleDoc* doc, uint64_t serial) {
  TitleDocList& list = Docs();
  const std::lock_guard<std::mutex> lock(list.mutex);
  return std::any_of(list.docs.begin(), list.docs.end(),
                     [&](const auto& entry) { return entry.first == doc && entry.second == serial; });
}

void CTTitleDoc::OnStoreChange(CDemmandLoadHandle& handle, int64_t hint) {
  const std::optional<StoreChange> change = StoreChange::FromHint(hint);
  if (!change) return;
  // The documents of this handle, taken under the mutex; the views are told
  // after it is dropped, so that a view may open or close windows.
  std::vector<std::pair<CTTitleDoc*, uint64_t>> targets;
  {
    TitleDocList& list = Docs();
    const std::lock_guard<std::mutex> lock(list.mutex);
    for (const auto& entry : list.docs) {
      // Following the pointer is valid here: the destructor needs this same mutex to drop its
      // entry before the members go. One handle can serve several documents, and each is
      // collected.
      if (entry.first->m_handle.get() == &handle) targets.push_back(entry);
    }
  }
  for (const auto& [doc, serial] : targets) {
    // A view told earlier in this loop may have closed a later document, so each is checked just
    // before its turn.
    if (IsAlive(doc, serial)) doc->UpdateAllViews(*change);
  }
}

}  // namespace taruvo
