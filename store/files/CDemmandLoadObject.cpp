// The loaded-object list, the handles' locks and the change callbacks.
#include "store/files/CDemmandLoadObject.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <exception>

#include "platform/files/FileErrors.h"
#include "platform/outcome/Outcome.h"
#include "platform/services/UserPrompt.h"
#include "platform/text/WideText.h"
#include "store/files/StoreObjectFile.h"
#include "store/files/StoreReport.h"

namespace taruvo {

TARUVO_IMPLEMENT_SERIAL(CDemmandLoadObject, CObject, 1)

namespace {

struct LoadedObjects {
  // In creation order, so serials ascend through the list.
  std::vector<std::shared_ptr<CDemmandLoadObject>> objects;
  uint64_t nextSerial = 1;
  // Set while Open or AttachNext walks the list.
  bool walking = false;
};

LoadedObjects& Loaded() {
  static LoadedObjects loaded;
  return loaded;
}

class WalkGuard {
 public:
  WalkGuard() { Loaded().walking = true; }
  ~WalkGuard() { Loaded().walking = false; }
  WalkGuard(const WalkGuard&) = delete;
  WalkGuard& operator=(const WalkGuard&) = delete;
};

void Unlist(CDemmandLoadObject* object) {
  auto& objects = Loaded().objects;
  std::erase_if(objects, [&](const auto& loaded) { return loaded.get() == object; });
}

// Saves an object that no handle holds any more and unlists it once saved.
// A failed save keeps it listed with its changes (its file is unchanged):
// the next Open attaches to it and the next last release saves it again.
Outcome SaveAndUnlist(CDemmandLoadObject& object) {
  const std::shared_ptr<CDemmandLoadObject> keep = object.shared_from_this();
  Outcome saved;
  try {
    saved = object.Unload();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "taruvo: saving %s failed: %s\n", object.KeyPath().c_str(), e.what());
    saved = Failure{object.KeyPath(), u" " + Utf8ToUtf16(e.what())};
  }
  if (saved) Unlist(&object);
  return saved;
}

// The listed objects of that key path that no handle holds: kept after their
// last save failed.
std::vector<std::shared_ptr<CDemmandLoadObject>> Unheld(const std::filesystem::path& keyPath) {
  std::vector<std::shared_ptr<CDemmandLoadObject>> unheld;
  for (const auto& object : Loaded().objects) {
    if (object->KeyPath() == keyPath && object->HandleCount() == 0) unheld.push_back(object);
  }
  return unheld;
}

}  // namespace

CDemmandLoadObject::CDemmandLoadObject() = default;
CDemmandLoadObject::~CDemmandLoadObject() = default;

std::vector<StoreReport> CDemmandLoadObject::TakeReports() { return std::exchange(m_reports, {}); }

void CDemmandLoadObject::KeepReport(StoreReport report) { m_reports.push_back(std::move(report)); }

void CDemmandLoadObject::KeepIfFailed(const Outcome& outcome) {
  if (!outcome && !outcome.Error().Message().empty()) KeepReport(StoreReport{outcome.Error()});
}

void CDemmandLoadObject::KeepReports(std::vector<StoreReport> reports) {
  for (StoreReport& report : reports) m_reports.push_back(std::move(report));
}

bool CDemmandLoadObject::Load(const std::filesystem::path& keyPath, uint32_t labelId) {
  SetKey(keyPath, labelId);
  std::optional<StoreReport> report;
  bool loaded = false;
  try {
    // The question whether to read the backup is asked at once: the load
    // cannot go on without its answer.
    loaded = LoadSaveStoreObject(keyPath, StoreMode::Load, *this, labelId, OffersBackup(), QuietOnError(), report,
                                 &CurrentPrompt());
  } catch (const CArchiveException&) {
    m_loadFailed = true;
  }
  if (report) KeepReport(std::move(*report));
  return loaded;
}

Outcome CDemmandLoadObject::Unload() {
  if (m_loadFailed || !IsChanged()) return {};
  std::optional<StoreReport> report;
  if (!LoadSaveStoreObject(m_keyPath, StoreMode::Save, *this, m_labelId, OffersBackup(), false, report, nullptr)) {
    return report ? report->failure : Failure{};
  }
  SetChanged(false);
  return {};
}

LoadedObjectPosition GetFirstLoadedObjectPosition() {
  const auto& objects = Loaded().objects;
  return objects.empty() ? kNoLoadedObject : objects.front()->m_serial;
}

size_t LoadedObjectCount() { return Loaded().objects.size(); }

bool IsObjectInUse(const std::filesystem::path& keyPath) {
  // Read without attaching: an attach and release would save a kept object again.
  return std::ranges::any_of(Loaded().objects, [&](const auto& object) {
    return object->KeyPath() == keyPath && object->HandleCount() != 0;
  });
}

Outcome SaveUnheldObjects(const std::filesystem::path& keyPath) {
  for (const auto& object : Unheld(keyPath)) {
    if (Outcome saved = SaveAndUnlist(*object); !saved) return saved;
  }
  return {};
}

void DropUnheldObjects(const std::filesystem::path& keyPath) {
  for (const auto& object : Unheld(keyPath)) Unlist(object.get());
}

CDemmandLoadHandle::~CDemmandLoadHandle() noexcept {
  try {
    if (m_object != nullptr) {
      if (const Outcome released = Release(); !released) {
        std::fprintf(stderr, "taruvo: a shared store could not be saved when its last user closed it: %s\n",
                     Utf16ToUtf8(released.Error().Message()).c_str());
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "taruvo: closing a shared store failed: %s\n", e.what());
  }
}

void CDemmandLoadHandle::Attach(CDemmandLoadObject* object, ChangeCallback callback) {
  object->m_handles.push_back(this);
  m_object = object;
  m_callback = std::move(callback);
  m_state = LockState::None;
}

CDemmandLoadObject* CDemmandLoadHandle::Open(const CRuntimeClass* runtimeClass, const std::filesystem::path& keyPath,
                                             uint32_t labelId, ChangeCallback callback) {
  assert(runtimeClass->IsDerivedFrom(&CDemmandLoadObject::kRuntimeClass));
  LoadedObjects& loaded = Loaded();
  if (m_object != nullptr || loaded.walking) return nullptr;
  CDemmandLoadObject* object = nullptr;
  bool created = false;
  {
    WalkGuard guard;
    const std::string_view name = runtimeClass->m_name;
    for (const auto& candidate : loaded.objects) {
      if (candidate->GetRuntimeClass()->m_name == name && candidate->m_keyPath == keyPath) {
        object = candidate.get();
        break;
      }
    }
    if (object == nullptr) {
      std::unique_ptr<CObject> made = runtimeClass->CreateObject();
      std::shared_ptr<CDemmandLoadObject> shared(static_cast<CDemmandLoadObject*>(made.release()));
      shared->m_serial = loaded.nextSerial++;
      // The key is known before the load, so that a second Open during the
      // load (from a prompt) finds this object instead of making another.
      shared->SetKey(keyPath, labelId);
      object = shared.get();
      loaded.objects.push_back(std::move(shared));
      created = true;
    }
    Attach(object, std::move(callback));
  }
  if (created) {
    const bool locked = Lock(LockMode::Shared);
    (void)object->Load(keyPath, labelId);  // a failed load leaves the object attached, as constructed
    if (locked) Unlock(0);
  }
  return object;
}

CDemmandLoadObject* CDemmandLoadHandle::AttachNext(LoadedObjectPosition& position, const CRuntimeClass* runtimeClass,
                                                   ChangeCallback callback) {
  LoadedObjects& loaded = Loaded();
  if (m_object != nullptr || loaded.walking) return nullptr;
  if (position == kNoLoadedObject) return nullptr;
  WalkGuard guard;
  auto& objects = loaded.objects;
  auto it = std::find_if(objects.begin(), objects.end(), [&](const auto& o) { return o->m_serial >= position; });
  for (; it != objects.end(); ++it) {
    if (runtimeClass == nullptr || (*it)->IsKindOf(runtimeClass)) break;
  }
  if (it == objects.end()) {
    position = kNoLoadedObject;
    return nullptr;
  }
  CDemmandLoadObject* object = it->get();
  position = std::next(it) == objects.end() ? kNoLoadedObject : (*std::next(it))->m_serial;
  Attach(object, std::move(callback));
  return object;
}

bool CDemmandLoadHandle::Lock(LockMode mode) {
  if (m_object == nullptr || m_state != LockState::None) return false;
  if (mode == LockMode::Shared) {
    if (m_object->m_writer) return false;
    ++m_object->m_readers;
    m_state = LockState::Shared;
    return true;
  }
  if (m_object->m_readers != 0 || m_object->m_writer) return false;
  m_object->m_writer = true;
  m_object->m_changed = true;
  m_state = LockState::Exclusive;
  return true;
}

void CDemmandLoadHandle::Unlock(int64_t hint) {
  if (m_object == nullptr) return;
  const LockState released = m_state;
  m_state = LockState::None;
  if (released == LockState::Shared) {
    if (m_object->m_readers > 0) --m_object->m_readers;
    return;
  }
  if (released != LockState::Exclusive) return;
  m_object->m_writer = false;
  m_object->m_changed = true;
  // A callback may release handles (its own or others) or even the object:
  // keep the object alive and call only handles that are still attached.
  const std::shared_ptr<CDemmandLoadObject> keep = m_object->shared_from_this();
  const std::vector<CDemmandLoadHandle*> snapshot = keep->m_handles;
  for (CDemmandLoadHandle* handle : snapshot) {
    const auto& now = keep->m_handles;
    if (std::find(now.begin(), now.end(), handle) == now.end()) continue;
    if (handle->m_object != keep.get() || !handle->m_callback) continue;
    // A copy, so that a callback that detaches its handle does not destroy
    // the function while it runs.
    const ChangeCallback callback = handle->m_callback;
    callback(*handle, hint);
  }
}

Outcome CDemmandLoadHandle::Release() {
  if (m_object == nullptr) return {};
  if (m_state != LockState::None) Unlock(0);
  if (m_object == nullptr) return {};  // a callback released this handle
  CDemmandLoadObject* object = m_object;
  auto& handles = object->m_handles;
  if (auto it = std::find(handles.begin(), handles.end(), this); it != handles.end()) handles.erase(it);
  m_object = nullptr;
  m_callback = nullptr;
  if (!handles.empty()) return {};
  // The last user: save when changed.
  return SaveAndUnlist(*object);
}

}  // namespace taruvo
