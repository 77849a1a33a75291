// Opening a message/rfc822 part in a nested-mail window, for whichever
// window lists the part (a mail window's file list, a compose or reading
// window's attached-files bar). The program installs the opener that makes
// the window; until then nothing opens.
#pragma once

#include <filesystem>

#include "ui/reading/CNestMailDoc.h"

namespace taruvo {

class NestMailOpener {
 public:
  virtual ~NestMailOpener() = default;
  // partFile: the part as extracted (it is copied; the caller keeps it);
  // fontSelection: the caller's lower-pane font, 1 to 4 (anything else is
  // 1); origin: the mail that held the part. False when no window opened
  // (the user was told why).
  virtual bool OpenNestedMail(const std::filesystem::path& partFile, int fontSelection,
                              const NestMailOrigin& origin) = 0;
};

// The installed opener, or null.
NestMailOpener* CurrentNestMailOpener();
// Installs an opener (null removes it); returns the previous one.
NestMailOpener* SetNestMailOpener(NestMailOpener* opener);

}  // namespace taruvo
