// "メールウィンドウ設定": the sheet of the mail-window pages over a copy of
// the customisation and a copy of the one-key bindings; nothing reaches
// the application's objects before OK.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "appcore/customize/CTBrowserCustomizeData.h"
#include "options/sheet/PropertySheet.h"

namespace taruvo {

class CTBKCustomizeList;
class CFontColorDialog;
class CTBCArticleMarkDialog;
class CTBCFoldDialog;
class CTBCInputDialog;
class CTBCKeyDialog;
class CTBCLayoutDialog;
class CTBCMiscDialog;
class CTBCTitleDialog;

class MailWindowSettingsSheet : public PropertySheet {
  Q_OBJECT

 public:
  // The pages in their order.
  enum PageIndex { kLayoutPage, kFoldPage, kFontPage, kMarksPage, kTitlePage, kInputPage, kKeysPage, kMiscPage };

  // Copies of current and keys; badForBegin and badForEnd are SETTING.DAT's
  // line-breaking characters, shown on the fold page; dataFolder holds
  // COLORS.DAT (empty: the current folder).
  MailWindowSettingsSheet(const CTBrowserCustomizeData& current, const CTBKCustomizeList& keys,
                          std::u16string badForBegin, std::u16string badForEnd, QWidget* parent = nullptr,
                          const std::filesystem::path& dataFolder = {});
  ~MailWindowSettingsSheet() override;

  // After OK: what the pages made of the copies.
  const CTBrowserCustomizeData& Copy() const { return *m_copy; }
  const CTBKCustomizeList& Keys() const;
  const std::u16string& BadForBegin() const;
  const std::u16string& BadForEnd() const;

  CTBCLayoutDialog* LayoutPage() const { return m_layout; }
  CTBCFoldDialog* FoldPage() const { return m_fold; }
  CFontColorDialog* FontPage() const { return m_font; }
  CTBCArticleMarkDialog* MarksPage() const { return m_marks; }
  CTBCTitleDialog* TitlePage() const { return m_title; }
  CTBCInputDialog* InputPage() const { return m_input; }
  CTBCKeyDialog* KeysPage() const { return m_keys; }
  CTBCMiscDialog* MiscPage() const { return m_misc; }

 private:
  std::unique_ptr<CTBrowserCustomizeData> m_copy;
  CTBCLayoutDialog* m_layout;
  CTBCFoldDialog* m_fold;
  CFontColorDialog* m_font;
  CTBCArticleMarkDialog* m_marks;
  CTBCTitleDialog* m_title;
  CTBCInputDialog* m_input;
  CTBCKeyDialog* m_keys;
  CTBCMiscDialog* m_misc;
};

}  // namespace taruvo
