// The slot of the to-do items' environment.
#include "compose/todo/ToDoEnvironment.h"

#include <atomic>

namespace taruvo {
namespace {

const ToDoEnvironment kEmptyToDoEnvironment{};
std::atomic<const ToDoEnvironment*> g_toDoEnvironment{nullptr};

}  // namespace

const ToDoEnvironment& CurrentToDoEnvironment() {
  const ToDoEnvironment* env = g_toDoEnvironment.load();
  return env != nullptr ? *env : kEmptyToDoEnvironment;
}

const ToDoEnvironment* SetToDoEnvironment(const ToDoEnvironment* env) { return g_toDoEnvironment.exchange(env); }

}  // namespace taruvo
