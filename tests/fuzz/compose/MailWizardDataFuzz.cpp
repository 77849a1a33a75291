// UPHEADER.DAB from anywhere: the archive of the header and footer
// histories and the accounts' choices. Damage ends in CArchiveException;
// what loads can be used (indices out of range included), kept and written
// back, and reads back the same.
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "compose/template/CTaruvoReplaceString.h"
#include "compose/wizard/CMailWizardData.h"
#include "platform/archive/CArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace taruvo;
  static const bool registered = [] {
    RegisterMailWizardClasses();
    return true;
  }();
  (void)registered;
  const std::string_view image(reinterpret_cast<const char*>(data), size);
  CMailWizardData wizard;
  try {
    CArchive ar = CArchive::ForLoading(image);
    wizard.Serialize(ar);
  } catch (const CArchiveException&) {
    return 0;
  }
  CTaruvoReplaceString templates;
  templates.SetValues(u"a@b.jp", u"A", u"c@d.jp", u"C", 0);
  for (const auto& entry : wizard.entries) {
    wizard.ApplyEntry(*entry);
    const int h = wizard.headers.GetCurrentIndex(), f = wizard.footers.GetCurrentIndex();
    if (h >= 0 && static_cast<size_t>(h) < wizard.headers.GetSize()) (void)templates.Replace(wizard.headers.GetAt(h));
    if (f >= 0 && static_cast<size_t>(f) < wizard.footers.GetSize()) (void)templates.Replace(wizard.footers.GetAt(f));
  }
  if (wizard.headers.GetSize() > 0) (void)wizard.RemoveTemplate(false, wizard.headers.GetAt(0));
  wizard.KeepChoices(wizard.EntryFor(1, true), u"%n", u"--", u"> ");
  std::string stored;
  CArchive out = CArchive::ForStoring(stored);
  wizard.Serialize(out);
  CMailWizardData again;
  CArchive in = CArchive::ForLoading(stored);
  again.Serialize(in);
  assert(again.entries.size() == wizard.entries.size());
  assert(again.headers.Entries() == wizard.headers.Entries());
  return 0;
}
