// The nested-mail window's view (see CNestMailView.h).
#include "ui/reading/CNestMailView.h"

#include "codec/linebreak/CUniStr.h"
#include "ui/hypertext/LinkActions.h"
#include "ui/reading/CNestMailDoc.h"
#include "ui/settings/ReadingPaneSettings.h"

namespace taruvo {

CNestMailView::CNestMailView(QWidget* parent) : CLowerView(parent) {}

void CNestMailView::ShowNestedMail(const std::vector<std::u16string>& strip, std::shared_ptr<CUniStr> text,
                                   const std::vector<NestMailAttachment>& files) {
  SetHeaderLines(strip);
  // A nested mail belongs to no mailbox of its own: links are coloured by
  // the general settings.
  Text().SetText(std::move(text), nullptr);
  ColourText(Text(), false, CurrentReadingPaneSettings().showClickable);
  CTBrowserFIListCtrl& list = FileList();
  list.ClearFiles();
  list.SetWarnBeforeOpen(!files.empty());
  for (const NestMailAttachment& file : files) list.AddFile(file.index, file.path, file.enclosedMail, file.text);
  RecalcLayout();
}

}  // namespace taruvo
