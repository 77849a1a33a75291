// The installed UiPost and the stand-in used while none is.
#include "platform/services/UiPost.h"

#include <unistd.h>

#include "platform/services/ProcessService.h"

namespace taruvo {

namespace {

// No loop yet: nothing can be run later, and the main thread is the one
// that talks to the user.
class NoUiPost final : public UiPost {
 public:
  bool Post(std::function<void()>) override { return false; }
  bool IsUiThread() const override { return ::gettid() == ::getpid(); }
};

NoUiPost g_none;
ProcessService<UiPost> g_post{g_none};

}  // namespace

bool PostToUi(std::function<void()> task) { return g_post.Current().Post(std::move(task)); }

bool IsUiThread() { return g_post.Current().IsUiThread(); }

UiPost* SetCurrentUiPost(UiPost* post) { return g_post.Install(post); }

}  // namespace taruvo
