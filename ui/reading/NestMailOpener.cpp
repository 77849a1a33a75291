// The installed nested-mail opener.
#include "ui/reading/NestMailOpener.h"

namespace taruvo {
namespace {

NestMailOpener* g_nestMailOpener = nullptr;

}  // namespace

NestMailOpener* CurrentNestMailOpener() { return g_nestMailOpener; }

NestMailOpener* SetNestMailOpener(NestMailOpener* opener) {
  NestMailOpener* previous = g_nestMailOpener;
  g_nestMailOpener = opener;
  return previous;
}

}  // namespace taruvo
