// The root of every class that is stored in an archive: a run-time class
// record per class and a registry of the classes an archive may create by
// the name it finds in a file.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

namespace taruvo {

class CArchive;
class CObject;

// One per class. Plain data, so that records are ready before any static
// constructor runs and a derived class may point at its base's record.
struct CRuntimeClass {
  // The name stored in archives (ASCII, at most kMaxClassName bytes).
  const char* m_name;
  // The class schema stored with the name; kNoSchema for classes that can be
  // created at run time but never appear as an archived object.
  uint16_t m_schema;
  // Creates a default-constructed object; null for abstract classes.
  CObject* (*m_create)();
  const CRuntimeClass* m_base;
  // A versionable class accepts any stored schema and lets Serialize ask
  // which one it is loading (CArchive::GetObjectSchema).
  bool m_versionable = false;

  static constexpr uint16_t kNoSchema = 0xFFFF;
  static constexpr size_t kMaxClassName = 64;

  bool IsDerivedFrom(const CRuntimeClass* base) const;
  bool IsSerializable() const { return m_create != nullptr && m_schema != kNoSchema; }
  std::unique_ptr<CObject> CreateObject() const;

  // The registered class of that name, or null. Only registered classes are
  // ever created from a file.
  static const CRuntimeClass* FromName(std::string_view name);
};

// Adds a class to the registry, so that archives may create it by name.
// Each library registers its classes in its Register...Classes function and
// the program calls them all at start-up (no static initialiser does it: in
// a static library an object file nothing refers to would be left out of the
// program, and its classes with it). Registering one class again changes
// nothing; two classes under one name are a programming error. Safe from any
// thread.
void RegisterArchiveClass(const CRuntimeClass& runtimeClass);

class CObject {
 public:
  static const CRuntimeClass kRuntimeClass;

  virtual ~CObject() = default;
  virtual const CRuntimeClass* GetRuntimeClass() const { return &kRuntimeClass; }
  // Writes or reads the object's own data (the archive says which).
  // Damage while loading raises CArchiveException.
  virtual void Serialize(CArchive& ar) {}

  bool IsKindOf(const CRuntimeClass* runtimeClass) const {
    return GetRuntimeClass()->IsDerivedFrom(runtimeClass);
  }
};

}  // namespace taruvo

// In the class body: the run-time class record and the factory.
#define TARUVO_DECLARE_SERIAL(Class)                                                 \
 public:                                                                             \
  static const ::taruvo::CRuntimeClass kRuntimeClass;                                \
  const ::taruvo::CRuntimeClass* GetRuntimeClass() const override { return &kRuntimeClass; } \
  static ::taruvo::CObject* CreateInstance();

#define TARUVO_DECLARE_DYNCREATE(Class) TARUVO_DECLARE_SERIAL(Class)

// In one .cpp file, inside the class's namespace: a class that archives may
// create by name (once registered), stored with the given schema.
#define TARUVO_IMPLEMENT_SERIAL(Class, Base, schema)                                 \
  ::taruvo::CObject* Class::CreateInstance() { return new Class; }                   \
  const ::taruvo::CRuntimeClass Class::kRuntimeClass{#Class, schema, &Class::CreateInstance, \
                                                     &Base::kRuntimeClass};

// The same for a class whose objects carry their own version number and
// accept every stored class schema.
#define TARUVO_IMPLEMENT_SERIAL_VERSIONABLE(Class, Base, schema)                     \
  ::taruvo::CObject* Class::CreateInstance() { return new Class; }                   \
  const ::taruvo::CRuntimeClass Class::kRuntimeClass{#Class, schema, &Class::CreateInstance, \
                                                     &Base::kRuntimeClass, true};

// A class that can be created at run time but is only ever serialised
// directly by its owner, never as an archived object (registering it lets
// the program know its name; an archive still refuses to create it).
#define TARUVO_IMPLEMENT_DYNCREATE(Class, Base)                                      \
  ::taruvo::CObject* Class::CreateInstance() { return new Class; }                   \
  const ::taruvo::CRuntimeClass Class::kRuntimeClass{#Class, ::taruvo::CRuntimeClass::kNoSchema, \
                                                     &Class::CreateInstance, &Base::kRuntimeClass};
