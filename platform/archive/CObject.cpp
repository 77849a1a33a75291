// Run-time class records and the registry of classes creatable by name.
#include "platform/archive/CObject.h"

#include <cassert>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace taruvo {

namespace {

// The mutex guards byName for both lookup and registration. The transparent comparison lets a
// string_view be looked up without building a string.
struct Registry {
  std::mutex mutex;
  std::map<std::string, const CRuntimeClass*, std::less<>> byName;
};

// Built on first use, so it is ready whenever the first registration comes.
Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

}  // namespace

// The null base ends the walk in IsDerivedFrom; having no factory and no schema keeps plain
// CObject from being stored or created.
const CRuntimeClass CObject::kRuntimeClass{"CObject", CRuntimeClass::kNoSchema, nullptr, nullptr};

// Walks the base chain by record address, not by name. A class counts as derived from itself.
bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
  for (const CRuntimeClass* c = this; c != nullptr; c = c->m_base) {
    if (c == base) return true;
  }
  return false;
}

std::unique_ptr<CObject> CRuntimeClass::CreateObject() const {
  if (m_create == nullptr) return nullptr;
  return std::unique_ptr<CObject>(m_create());
}

const CRuntimeClass* CRuntimeClass::FromName(std::string_view name) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  auto it = registry.byName.find(name);
  return it == registry.byName.end() ? nullptr : it->second;
}

void RegisterArchiveClass(const CRuntimeClass& runtimeClass) {
  assert(runtimeClass.m_create != nullptr);
  assert(std::strlen(runtimeClass.m_name) <= CRuntimeClass::kMaxClassName);
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  // An existing name keeps its first record; emplace does not replace it.
  const auto [it, added] = registry.byName.emplace(runtimeClass.m_name, &runtimeClass);
  assert((added || it->second == &runtimeClass) && "two archive classes share one name");
  (void)it;
  (void)added;
}

}  // namespace taruvo
