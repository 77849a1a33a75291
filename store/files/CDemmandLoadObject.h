// Objects that exist once per data file and are shared by everybody who
// opens that file: the first handle that opens a (class, key path) creates
// and loads the object, later handles attach to it, and the last handle to
// go saves it (when changed) and deletes it; an object whose save failed
// stays loaded with its changes for the next handle. Through its handle a caller
// takes a shared or exclusive lock, which is refused rather than waited for,
// and hears through its change callback when an exclusive lock was dropped.
//
// User-interface thread only: the list, the counters and the handle lists
// have no synchronisation of their own.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/archive/CObject.h"
#include "platform/outcome/OutcomeFwd.h"
#include "store/files/StoreObjectFile.h"

namespace taruvo {

class CDemmandLoadHandle;
struct StoreReport;

// A place in a walk over the loaded objects; kNoLoadedObject ends the walk.
using LoadedObjectPosition = uint64_t;
constexpr LoadedObjectPosition kNoLoadedObject = 0;
LoadedObjectPosition GetFirstLoadedObjectPosition();

class CDemmandLoadObject : public CObject, public std::enable_shared_from_this<CDemmandLoadObject> {
  TARUVO_DECLARE_SERIAL(CDemmandLoadObject)

 public:
  // Out of line, as are the report members below, so that this header
  // needs StoreReport only by name.
  CDemmandLoadObject();
  ~CDemmandLoadObject() override;

  // Keeps key path and label and reads the object's file through
  // LoadSaveStoreObject with OffersBackup and QuietOnError. True when read;
  // false when the file was missing, unreadable or damaged. Damage sets the
  // load-failed flag, so that the damaged file is never overwritten by a
  // save. What the user is to be told is kept (TakeReports); whether to read
  // a backup is asked through the current prompt. Never raises; a class that
  // repairs its own files overrides this.
  virtual bool Load(const std::filesystem::path& keyPath, uint32_t labelId);
  // Saves the object when it is changed (an exclusive lock marks it so) and
  // its load did not fail, then clears the changed flag. The failure of a
  // save (the file is then unchanged, the flag stays set) is returned.
  [[nodiscard]] virtual Outcome Unload();
  // Whether the file keeps a ".OLD" generation and may be loaded from it.
  virtual bool OffersBackup() const { return true; }
  // Whether a damaged file is left to the object to repair, without message.
  virtual bool QuietOnError() const { return false; }

  // Changed since the last save (by an operation or an exclusive lock).
  bool IsChanged() const { return m_changed; }
  // Marks the object changed, or (false) as saved.
  void SetChanged(bool changed = true) { m_changed = changed; }
  bool LoadFailed() const { return m_loadFailed; }
  void SetLoadFailed(bool failed) { m_loadFailed = failed; }
  const std::filesystem::path& KeyPath() const { return m_keyPath; }
  uint32_t LabelId() const { return m_labelId; }
  uint32_t ReaderCount() const { return m_readers; }
  bool HasWriter() const { return m_writer; }
  size_t HandleCount() const { return m_handles.size(); }

  // What the load and the operations of this object kept for the user, in
  // order; taking them empties the list. The caller shows them (or passes
  // them on): the object never does.
  std::vector<StoreReport> TakeReports();
  // Adds to what TakeReports gives.
  void KeepReport(StoreReport report);
  // A failure without text was a refusal with nothing to tell: not kept.
  void KeepIfFailed(const Outcome& outcome);
  void KeepReports(std::vector<StoreReport> reports);

 protected:
  void SetKey(const std::filesystem::path& keyPath, uint32_t labelId) {
    m_keyPath = keyPath;
    m_labelId = labelId;
  }

 private:
  friend class CDemmandLoadHandle;
  friend LoadedObjectPosition GetFirstLoadedObjectPosition();

  std::vector<CDemmandLoadHandle*> m_handles;
  std::vector<StoreReport> m_reports;
  bool m_changed = false;
  bool m_loadFailed = false;
  std::filesystem::path m_keyPath;
  uint32_t m_labelId = 0;
  uint32_t m_readers = 0;
  bool m_writer = false;
  // Position of the object in the loaded-object list (creation order).
  uint64_t m_serial = 0;
};

// The first loaded object's position, kNoLoadedObject when none is loaded.
LoadedObjectPosition GetFirstLoadedObjectPosition();
// How many objects are loaded (for tests and diagnostics).
size_t LoadedObjectCount();
// Whether some handle holds the object of that key path (any class). An
// object kept only because its last save failed is held by nobody; asking
// makes no save.
bool IsObjectInUse(const std::filesystem::path& keyPath);
// Saves the objects of that key path that nobody holds (kept after a failed
// save), so that their changes reach the file before it is moved; each one
// saved is deleted. The failure of a save, which keeps that object.
[[nodiscard]] Outcome SaveUnheldObjects(const std::filesystem::path& keyPath);
// Deletes the objects of that key path that nobody holds, unsaved: for a
// file that is deleted, whose object must not be found again (or saved over
// a new file of that name) later.
void DropUnheldObjects(const std::filesystem::path& keyPath);

class CDemmandLoadHandle {
 public:
  enum class LockState { None, Shared, Exclusive };
  // Told (with this or another attached handle and the unlocker's hint)
  // after an exclusive lock on the object was dropped.
  using ChangeCallback = std::function<void(CDemmandLoadHandle& handle, int64_t hint)>;

  CDemmandLoadHandle() = default;
  // Releases when attached. Never throws: a failure is written to standard
  // error.
  ~CDemmandLoadHandle() noexcept;
  CDemmandLoadHandle(const CDemmandLoadHandle&) = delete;
  CDemmandLoadHandle& operator=(const CDemmandLoadHandle&) = delete;

  // Attaches to the loaded object of that class and key path (both compared
  // exactly), creating and loading it first when none is loaded. Null when
  // this handle is attached already or a walk of the list is under way. The
  // object stays attached even when its load failed.
  CDemmandLoadObject* Open(const CRuntimeClass* runtimeClass, const std::filesystem::path& keyPath,
                           uint32_t labelId, ChangeCallback callback = nullptr);
  template <class T>
  T* Open(const std::filesystem::path& keyPath, uint32_t labelId, ChangeCallback callback = nullptr) {
    return static_cast<T*>(Open(&T::kRuntimeClass, keyPath, labelId, std::move(callback)));
  }
  // Attaches to the next loaded object from position on that is of class
  // (or derived from it; any object when null) and advances position past
  // it. Does not load or lock. Null at the end of the list.
  CDemmandLoadObject* AttachNext(LoadedObjectPosition& position, const CRuntimeClass* runtimeClass,
                                 ChangeCallback callback = nullptr);

  enum class LockMode { Shared, Exclusive };
  // True when granted; refused (false) at once when another handle's lock
  // conflicts or this handle holds one already. An exclusive lock marks the
  // object possibly changed (see Unload).
  [[nodiscard]] bool Lock(LockMode mode);
  // Drops the lock; after an exclusive one every attached handle's callback
  // (this one's included) is called with the hint, in attachment order.
  void Unlock(int64_t hint);
  // Unlocks (hint 0) and detaches; the last handle's release saves the
  // object when it is changed and deletes it. The failure of that save: the
  // object then stays loaded with its changes (and what it kept for the
  // user), and the next Open of its key attaches to it.
  Outcome Release();

  CDemmandLoadObject* Object() const { return m_object; }
  LockState State() const { return m_state; }

 private:
  void Attach(CDemmandLoadObject* object, ChangeCallback callback);

  CDemmandLoadObject* m_object = nullptr;
  ChangeCallback m_callback;
  LockState m_state = LockState::None;
};

}  // namespace taruvo
