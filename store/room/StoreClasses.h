// The classes of the store library that archives know by name.
#pragma once

namespace taruvo {

// Registers them with the archive class registry; the program calls this
// (through RegisterAllArchiveClasses) before it reads any archive.
void RegisterStoreClasses();

}  // namespace taruvo
