// The installed charset chooser and the silent one used without a window.
#include "codec/CharsetChooser.h"

#include <atomic>

namespace taruvo {

namespace {

class SilentCharsetChooser final : public CharsetChooser {
 public:
  std::optional<CharsetAnswer> AskCharset(const CharsetQuestion&) override { return std::nullopt; }
  std::optional<std::filesystem::path> ChooseTextFile(const std::filesystem::path&) override {
    return std::nullopt;
  }
};

SilentCharsetChooser g_silent;
std::atomic<CharsetChooser*> g_current{nullptr};

}  // namespace

CharsetChooser& CurrentCharsetChooser() {
  CharsetChooser* chooser = g_current.load();
  return chooser != nullptr ? *chooser : g_silent;
}

CharsetChooser* SetCurrentCharsetChooser(CharsetChooser* chooser) { return g_current.exchange(chooser); }

}  // namespace taruvo
