// The installed charset chooser and the silent one used without a window.
#include "codec/textfile/CharsetChooser.h"

#include "platform/services/ProcessService.h"
#include "platform/services/UiPost.h"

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
ProcessService<CharsetChooser> g_chooser{g_silent};

}  // namespace

CharsetChooser& CurrentCharsetChooser() {
  // The choosers are dialogs: a worker thread never shows one.
  return IsUiThread() ? g_chooser.Current() : g_silent;
}

CharsetChooser* SetCurrentCharsetChooser(CharsetChooser* chooser) { return g_chooser.Install(chooser); }

}  // namespace taruvo
