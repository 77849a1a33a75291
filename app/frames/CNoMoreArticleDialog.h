// The program's own message box when there is no next or previous article
// (dialog 320): its one text (control 330) and OK. Shown application-modal
// without a nested event loop, so a move that ends here returns at once.
#pragma once

#include <QDialog>
#include <string_view>

namespace taruvo {

class CNoMoreArticleDialog final : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kDialogId = 320;
  static constexpr std::u16string_view kNoPrevious = u"前のアーティクルはありません。";  // 10144
  static constexpr std::u16string_view kNoNext = u"次のアーティクルはありません。";      // 10147

  explicit CNoMoreArticleDialog(std::u16string_view text, QWidget* parent = nullptr);
};

// ShowNoMoreArticle: the no-more-article sound (played by the caller as the
// settings say), then, when NoArticleMessage is on, the dialog with the text
// for going back (back) or forward. Returns the dialog shown, or none.
CNoMoreArticleDialog* ShowNoMoreArticleDialog(bool back, bool noArticleMessage, QWidget* parent);

}  // namespace taruvo
