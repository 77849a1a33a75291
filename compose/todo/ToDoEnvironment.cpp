// The slot of the to-do items' environment.
#include "compose/todo/ToDoEnvironment.h"

#include "platform/services/ProcessService.h"

namespace taruvo {
namespace {

const ToDoEnvironment kEmptyToDoEnvironment{};
ProcessService<const ToDoEnvironment> g_toDoEnvironment{kEmptyToDoEnvironment};

}  // namespace

const ToDoEnvironment& CurrentToDoEnvironment() { return g_toDoEnvironment.Current(); }

const ToDoEnvironment* SetToDoEnvironment(const ToDoEnvironment* env) { return g_toDoEnvironment.Install(env); }

}  // namespace taruvo
