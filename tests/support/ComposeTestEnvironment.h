// A data folder with UPLOAD/ for the tests of the to-do list and drafts, and
// the to-do environment installed over it for the length of a test.
#pragma once

#include <filesystem>
#include <string>

#include "compose/todo/ToDoEnvironment.h"
#include "tests/support/TestPaths.h"

namespace taruvo::test {

class ComposeTestEnvironment {
 public:
  // Account 1 has the address "me@example.jp"; no other account exists.
  ComposeTestEnvironment() {
    std::filesystem::create_directory(m_data / "UPLOAD");
    m_env.dataFolder = m_data.Path();
    m_env.accountAddress = [](uint32_t id) { return id == 1 ? std::u16string(u"me@example.jp") : std::u16string(); };
    m_env.accountExists = [](uint32_t id) { return id == 1; };
    m_previous = SetToDoEnvironment(&m_env);
  }
  ~ComposeTestEnvironment() { SetToDoEnvironment(m_previous); }
  ComposeTestEnvironment(const ComposeTestEnvironment&) = delete;
  ComposeTestEnvironment& operator=(const ComposeTestEnvironment&) = delete;

  const std::filesystem::path& Data() const { return m_data.Path(); }
  std::filesystem::path Upload() const { return m_data / "UPLOAD"; }
  ToDoEnvironment& Env() { return m_env; }

 private:
  TempDir m_data;
  ToDoEnvironment m_env;
  const ToDoEnvironment* m_previous = nullptr;
};

}  // namespace taruvo::test
