// The classes an archive file may name: the program's serialisable classes
// in their fixed registration order, with the run-time class record of each
// one built so far. Referring to the records here links their registration
// into every program that uses the application core.
#pragma once

#include <span>
#include <string_view>

#include "platform/CObject.h"

namespace taruvo {

struct ArchiveClassEntry {
  std::string_view name;
  // Null while the class's subsystem is not built, or for a class that only
  // its owner serialises directly (never by name in an archive).
  const CRuntimeClass* runtimeClass;
};

// All 27, in registration order.
std::span<const ArchiveClassEntry> ArchiveClasses();

// Checks that every built class is registered under its own name (an
// assert; returns the number registered). Called once at start-up.
int RegisterAppCoreClasses();

}  // namespace taruvo
