// Dialog 134 "歴代メールアドレス": the addresses an account uses now or used
// before, one a line. OK replaces the list by the trimmed, non-blank lines.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

class QPlainTextEdit;

namespace taruvo {

class CAccountAliasDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kDialogId = 134;
  static constexpr const char* kListName = "aliasList";

  CAccountAliasDialog(std::vector<std::u16string>& list, QWidget* parent = nullptr);

 public slots:
  void accept() override;

 private:
  std::vector<std::u16string>& m_list;
  QPlainTextEdit* m_box;
};

}  // namespace taruvo
