// Dialog 133: a one-per-line list of an account's handles or reply
// addresses, titled by the word the caller gives ("ハンドル",
// "Reply-Toアドレス"), with the choice whether the last one used becomes the
// default. OK keeps the lines exactly as typed, empty ones too.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

class QCheckBox;
class QPlainTextEdit;

namespace taruvo {

class CAccountHandlesDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kDialogId = 133;
  static constexpr const char* kListName = "handleList";
  static constexpr const char* kLastUsedName = "lastUsedIsDefault";

  CAccountHandlesDialog(std::vector<std::u16string>& list, bool& lastUsedIsDefault, const std::u16string& word,
                        QWidget* parent = nullptr);

 public slots:
  void accept() override;

 private:
  std::vector<std::u16string>& m_list;
  bool& m_flag;
  QPlainTextEdit* m_box;
  QCheckBox* m_check;
};

}  // namespace taruvo
