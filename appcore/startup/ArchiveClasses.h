// The classes an archive file may name: the program's serialisable classes
// in their fixed registration order, with the run-time class record of each
// one built so far, and the one call that registers them all.
#pragma once

#include <span>
#include <string_view>

#include "platform/archive/CObject.h"

namespace taruvo {

struct ArchiveClassEntry {
  std::string_view name;
  // Null while the class's subsystem is not built, or for a class that only
  // its owner serialises directly (never by name in an archive).
  const CRuntimeClass* runtimeClass;
};

// All 27, in registration order.
std::span<const ArchiveClassEntry> ArchiveClasses();

// Registers every archive class through each library's Register...Classes
// function (no class registers itself by a static initialiser: a static
// library drops an object file nothing refers to, and its classes with it),
// then checks that every built class of the table is found under its own
// name (an assert). Returns the number of built classes. Called once at
// start-up; calling it again changes nothing.
int RegisterAllArchiveClasses();

}  // namespace taruvo
