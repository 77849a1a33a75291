// The dialog that chooses the mailbox the selected articles move to: a list
// of the target mailboxes in tree order, the first one preselected. OK
// without a chosen entry keeps the dialog open; a double click is OK.
#pragma once

#include <QDialog>
#include <optional>
#include <string>
#include <vector>

class QListWidget;

namespace taruvo {

class CMoveArticlesDialog : public QDialog {
 public:
  static constexpr int kTemplateId = 467;
  static constexpr int kListId = 237;

  CMoveArticlesDialog(const std::vector<std::u16string>& targets, QWidget* parent = nullptr);

  // The chosen target's index after OK; nothing before.
  std::optional<size_t> GetTarget() const { return m_chosen; }
  QListWidget& List() { return *m_list; }

  void accept() override;

 private:
  QListWidget* m_list;
  std::optional<size_t> m_chosen;
};

}  // namespace taruvo
