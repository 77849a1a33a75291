// A fake nmcli and nm-connection-editor in a test's own folder: nmcli lists
// the profiles of FOLDER/profiles ("NAME:TYPE" lines) and answers a
// profile's UUID; the editor records its arguments in FOLDER/editor-calls
// and, asked to create one, appends FOLDER/created to the profiles.
#pragma once

#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

#include "appcore/dialup/NmcliDialUpEntries.h"
#include "tests/support/TestPaths.h"

namespace taruvo::test {

inline constexpr char kFakeNmcliLister[] = R"SH(#!/bin/sh
here=$(dirname "$0")
case "$*" in
  "-t -f NAME,TYPE connection show") cat "$here/profiles" 2>/dev/null; exit 0 ;;
  "-g connection.uuid connection show id "*) shift 5; echo "uuid-$*"; exit 0 ;;
esac
exit 2
)SH";

inline constexpr char kFakeConnectionEditor[] = R"SH(#!/bin/sh
here=$(dirname "$0")
printf '%s|' "$@" >>"$here/editor-calls"; printf '\n' >>"$here/editor-calls"
case "$*" in --create) [ -f "$here/created" ] && cat "$here/created" >>"$here/profiles" ;; esac
exit 0
)SH";

struct FakeNetworkManager {
  TempDir dir;

  FakeNetworkManager() {
    for (const auto& [name, text] : {std::pair{"nmcli", kFakeNmcliLister}, std::pair{"nm-connection-editor", kFakeConnectionEditor}}) {
      std::ofstream(dir / name) << text;
      ::chmod((dir / name).c_str(), 0755);
    }
  }
  void Write(const char* file, const std::string& text) { std::ofstream(dir / file) << text; }
  std::string Read(const char* file) const {
    std::ifstream in(dir / file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  NmcliDialUpEntries::Options Options() const {
    return {(dir / "nmcli").string(), (dir / "nm-connection-editor").string()};
  }
};

}  // namespace taruvo::test
