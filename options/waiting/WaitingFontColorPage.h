// Stands in for the shared fonts-and-colours page until it is built: the
// mail-window sheet opens without it, on its first page, when asked for
// its fonts page; the request is recorded and said once on stderr.
#pragma once

namespace taruvo {

class WaitingFontColorPage {
 public:
  // The sheet was asked to open at its fonts-and-colours page.
  static void NoteFontPageRequested();
  static int Requests();
};

}  // namespace taruvo
