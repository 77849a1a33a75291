// Marks a long store operation (an import, a rebuild) on the user-interface
// thread: idle passes wait until it ends, since the operation may turn the
// event loop to keep its progress display alive.
#pragma once

namespace taruvo {

class LongOperationScope {
 public:
  LongOperationScope() { ++s_depth; }
  ~LongOperationScope() { --s_depth; }
  LongOperationScope(const LongOperationScope&) = delete;
  LongOperationScope& operator=(const LongOperationScope&) = delete;

  static bool Active() { return s_depth > 0; }

 private:
  static inline thread_local int s_depth = 0;
};

}  // namespace taruvo
