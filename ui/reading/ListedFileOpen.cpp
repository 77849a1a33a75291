// Opening a listed file (see ListedFileOpen.h).
#include "ui/reading/ListedFileOpen.h"

#include "foundation/ui/ShellOpen.h"
#include "platform/services/UserPrompt.h"
#include "platform/text/WideText.h"
#include "ui/reading/NestMailOpener.h"
#include "ui/settings/ReadingPaneSettings.h"

namespace taruvo {

bool OpenListedFile(const std::filesystem::path& path, bool messagePart, int fontSelection,
                    const NestMailOrigin& origin) {
  if (messagePart) {
    // The opener copies the part, so the listed file stays where it is.
    if (NestMailOpener* opener = CurrentNestMailOpener()) return opener->OpenNestedMail(path, fontSelection, origin);
    TellUser(u"入れ子メールを開けません。", UserPrompt::Kind::Warning);
    return false;
  }
  const ShellOpenSettings settings{CurrentReadingPaneSettings().showOpenErrors};
  // A listed file is told by its own name: an attachment lies in a work
  // folder of the program's whose path means nothing to the reader.
  return OpenFileWithShell(false, WideFromPath(path), settings, WideFromPath(path.filename())) ==
         ShellOpenResult::Opened;
}

}  // namespace taruvo
