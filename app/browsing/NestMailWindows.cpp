// Opening nested-mail windows in the running program.
#include "app/browsing/NestMailWindows.h"

#include <QMdiArea>
#include <algorithm>

#include "app/frames/CNestMailFrame.h"
#include "platform/outcome/Outcome.h"
#include "platform/services/UserPrompt.h"
#include "ui/reading/CNestMailView.h"
#include "ui/reading/NestMailFiles.h"

namespace taruvo {

bool NestMailWindows::OpenNestedMail(const std::filesystem::path& partFile, int fontSelection,
                                     const NestMailOrigin& origin) {
  m_last = nullptr;
  QMdiArea* area = m_area ? m_area() : nullptr;
  if (area == nullptr) return false;
  std::filesystem::path made;
  if (const Outcome created = CreateNestMailTempFile(m_dataFolder, partFile, made); !created) {
    ShowFailure(created.Error());
    return false;
  }
  CNestMailDoc::SetDefaultFontSelection(fontSelection);
  auto* frame = new CNestMailFrame(std::make_unique<CNestMailDoc>(m_dataFolder), m_session);
  // From here the document owns the file: a window that does not open
  // takes it along.
  if (!frame->OpenFile(made)) {
    delete frame;
    return false;
  }
  frame->Document().SetOrigin(origin);
  area->addSubWindow(frame);
  frame->ActivateFrame();
  if (!frame->isMinimized()) {
    // Most of the area, a little in from its corner, rather than the size
    // of the view's hint (when opened maximised, once it is restored).
    const QSize room = area->viewport()->size();
    frame->SetNormalGeometry(QRect(room.width() / 10, room.height() / 10, room.width() * 4 / 5, room.height() * 4 / 5));
  }
  frame->View().Text().setFocus(Qt::ActiveWindowFocusReason);
  m_last = frame;
  return true;
}

}  // namespace taruvo
