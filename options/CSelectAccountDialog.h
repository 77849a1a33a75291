// "アカウント選択": the accounts' addresses in account order, several of
// which may be chosen; the sorting-rule editor puts the chosen ones into
// its own-account condition.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

class QListWidget;

namespace taruvo {

class CSelectAccountDialog final : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kDialogId = 143;

  // addresses: one line each, in this order; none is chosen at first.
  explicit CSelectAccountDialog(const std::vector<std::u16string>& addresses, QWidget* parent = nullptr);

  // After OK: the chosen lines in list order (empty when none was chosen).
  const std::vector<std::u16string>& Chosen() const { return m_chosen; }

 public slots:
  void accept() override;

 private:
  QListWidget* m_list;
  std::vector<std::u16string> m_chosen;
};

}  // namespace taruvo
