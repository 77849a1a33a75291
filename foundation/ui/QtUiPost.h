// The application's UiPost: posted closures run as queued calls on the
// QApplication's thread, in order, when its event loop next turns.
#pragma once

#include "platform/services/UiPost.h"

namespace taruvo {

class QtUiPost final : public UiPost {
 public:
  // Installs itself; the destructor restores the previous one. Create it
  // after the QApplication and destroy it before.
  QtUiPost();
  ~QtUiPost() override;
  QtUiPost(const QtUiPost&) = delete;
  QtUiPost& operator=(const QtUiPost&) = delete;

  [[nodiscard]] bool Post(std::function<void()> task) override;
  bool IsUiThread() const override;

 private:
  UiPost* m_previous;
};

}  // namespace taruvo
