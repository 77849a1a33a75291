// The mail-window settings sheet.
#include "options/mailwindow/MailWindowSettingsSheet.h"

#include "appcore/datafiles/CTBKCustomizeList.h"
#include "appcore/customize/MailWindowFontColorRows.h"
#include "options/fonts/CFontColorDialog.h"
#include "options/mailwindow/CIncludeIndicatorDialog.h"
#include "options/mailwindow/CTBCArticleMarkDialog.h"
#include "options/mailwindow/CTBCFoldDialog.h"
#include "options/mailwindow/CTBCInputDialog.h"
#include "options/mailwindow/CTBCKeyDialog.h"
#include "options/mailwindow/CTBCLayoutDialog.h"
#include "options/mailwindow/CTBCMiscDialog.h"
#include "options/mailwindow/CTBCTitleDialog.h"

namespace taruvo {

// Gathers the mail-window pages over one private copy of the settings, so that edits made on
// different pages meet in the same object. m_copy is declared before the page pointers and is
// therefore built first, which the pages need because they take a reference to it. The key
// bindings and the line-breaking characters are not part of that copy: they live in the key page
// and the fold page, and the accessors read them back from there.
MailWindowSettingsSheet::MailWindowSettingsSheet(const CTBrowserCustomizeData& current, const CTBKCustomizeList& keys,
                                                 std::u16string badForBegin, std::u16string badForEnd,
                                                 QWidget* parent, const std::filesystem::path& dataFolder)
    : PropertySheet(QStringLiteral("メールウィンドウ設定"), parent),
      m_copy(std::make_unique<CTBrowserCustomizeData>(current)),
      m_layout(new CTBCLayoutDialog(*m_copy)),
      m_fold(new CTBCFoldDialog(*m_copy)),
      // The quote-indicator button edits the copy's indicators.
      m_font(new CFontColorDialog(MailWindowFontColorRows(*m_copy), dataFolder,
                                  [this](const FontColorRow&) {
                                    // Runs when the button is pressed, long after construction.
                                    // The dialog gets the copy's own Included, so its result needs
                                    // no handling here.
                                    CIncludeIndicatorDialog dialog(m_copy->Included, this);
                                    (void)dialog.exec();
                                  })),
      m_marks(new CTBCArticleMarkDialog(*m_copy)),
      m_title(new CTBCTitleDialog(*m_copy)),
      m_input(new CTBCInputDialog(*m_copy)),
      m_keys(new CTBCKeyDialog),
      m_misc(new CTBCMiscDialog(*m_copy)) {
  setObjectName(QStringLiteral("mailWindowSheet"));
  // The fold page's fields are the sheet's only hold on these two texts from here on; BadForBegin
  // and BadForEnd return those same fields.
  m_fold->badForBegin = std::move(badForBegin);
  m_fold->badForEnd = std::move(badForEnd);
  m_keys->List().Copy(keys);
  // The order must match PageIndex, since the enum's values are the positions in this list:
  // kFontPage is 2 and m_font comes third. A new page has to be added to both at the same place.
  for (PropertyPage* page : {static_cast<PropertyPage*>(m_layout), static_cast<PropertyPage*>(m_fold),
                             static_cast<PropertyPage*>(m_font),
                             static_cast<PropertyPage*>(m_marks), static_cast<PropertyPage*>(m_title),
                             static_cast<PropertyPage*>(m_input), static_cast<PropertyPage*>(m_keys),
                             static_cast<PropertyPage*>(m_misc)}) {
    AddPage(page, page->windowTitle());
  }
}

MailWindowSettingsSheet::~MailWindowSettingsSheet() = default;

// Like the two accessors below, this returns a reference into a page, so it is valid only while
// that page exists, and a caller that needs the value longer must copy it.
const CTBKCustomizeList& MailWindowSettingsSheet::Keys() const { return m_keys->List(); }
const std::u16string& MailWindowSettingsSheet::BadForBegin() const { return m_fold->badForBegin; }
const std::u16string& MailWindowSettingsSheet::BadForEnd() const { return m_fold->badForEnd; }

}  // namespace taruvo
