// Switches LC_NUMERIC to a German locale (decimal comma) for the length of a
// test, built with localedef into a temporary folder since none may be
// installed; Available() is false where it cannot be built (skip then).
#pragma once

#include <clocale>
#include <cstdlib>
#include <string>

#include "tests/support/TestPaths.h"

namespace taruvo::test {

class CommaLocaleScope {
 public:
  CommaLocaleScope() {
    const std::string command =
        "localedef -i de_DE -f UTF-8 " + (m_locales / "de_DE.UTF-8").string() + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return;
    setenv("LOCPATH", m_locales.Path().c_str(), 1);
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    m_previous = old ? old : "C";
    m_available = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
  }
  ~CommaLocaleScope() {
    if (m_previous.empty()) return;
    std::setlocale(LC_NUMERIC, m_previous.c_str());
    unsetenv("LOCPATH");
  }
  CommaLocaleScope(const CommaLocaleScope&) = delete;
  CommaLocaleScope& operator=(const CommaLocaleScope&) = delete;

  bool Available() const { return m_available; }

 private:
  TempDir m_locales;
  std::string m_previous;
  bool m_available = false;
};

}  // namespace taruvo::test
