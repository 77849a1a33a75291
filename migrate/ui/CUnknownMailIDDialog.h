// Dialog 463 "ファイル変換に必要な情報が不足しています": which member id
// the mails of an old-format mailbox were exchanged with.
#pragma once

#include <QDialog>
#include <span>
#include <string>

class QComboBox;

namespace taruvo {

class CUnknownMailIDDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kDialogId = 463;
  static constexpr int kMailboxId = 1245;
  static constexpr int kIdComboId = 1239;

  CUnknownMailIDDialog(std::u16string_view mailboxName, std::span<const std::u16string> candidates,
                       QWidget* parent = nullptr);

  // After OK: the id as typed or chosen.
  const std::u16string& Answer() const { return m_answer; }

  // OK: an id that is no member id is refused with a message and the
  // dialog stays.
  void accept() override;

 private:
  QComboBox* m_id = nullptr;
  std::u16string m_answer;
};

inline constexpr std::u16string_view kMemberIdFormMessage =
    u"IDを半角８文字（英大文字３文字＋数字５文字）で指定してください";

}  // namespace taruvo
