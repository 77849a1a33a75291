// Every class the program's archives create by name, registered in one call.
#pragma once

namespace taruvo {

// Calls each library's Register...Classes function. The program calls it
// once at start-up, before it reads any archive; calling it again does nothing.
void RegisterAllArchiveClasses();

}  // namespace taruvo
