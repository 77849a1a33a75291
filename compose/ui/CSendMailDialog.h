// Step 1 of the send dialog, "メール送信（１／２）": the action (new mail,
// reply, reply to all, forward), the sending account, title, recipients,
// sender name, Reply-To and the quote choice. On "次へ(&G)>>" the fields
// are checked, step 2 chooses the header, footer and quote mark, and the
// new draft is written, listed and handed to the draft editor. Ready text
// files become reservations directly.
#pragma once

#include <QDialog>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "compose/forward/ForwardAttachments.h"
#include "store/room/ReplyPreparation.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace taruvo {

struct AppSettings;
class CAccountArray;
class CAccountData;
class CMailWizardDialog;
class CSendMailToDoItem;
class CToDoListContainer;
class QuoteRewrapper;
class ReservationKindChooser;
class ToDoListSaves;

// What the dialog works with of the running program.
struct SendDialogContext {
  std::filesystem::path dataFolder;
  CAccountArray* accounts = nullptr;
  CToDoListContainer* container = nullptr;
  ToDoListSaves* saves = nullptr;
  AppSettings* settings = nullptr;  // read, and the quote choice written back
  const QuoteRewrapper* rewrapper = nullptr;
  ReservationKindChooser* chooser = nullptr;  // null: the run-kind dialog
  std::function<void()> listChanged;
  // Picks recipients from the Rid'o Zed list; false when cancelled. Unset:
  // the "選択" buttons stay off.
  std::function<bool(std::vector<ADDRESS_NAME>& picked)> pickFromAddressBook;
};

// The questions and steps a test may script; each defaults to its dialog.
struct SendDialogHooks {
  // Runs step 2: QDialog::Accepted, Rejected or CMailWizardDialog::kBack.
  std::function<int(CMailWizardDialog&)> runWizard;
  // The forward-distortion question: 6 forward as a nested mail, 7 forward
  // the parts anyway, 2 cancel.
  std::function<int(const std::u16string& conditions)> askDistortion;
  // The ready text file to send; nullopt: cancelled.
  std::function<std::optional<std::filesystem::path>()> chooseTextFile;
  // Split at the end lines: 1 yes, 0 no, -1 cancel.
  std::function<int()> askSplit;
  // Seconds since 1970 for the templates.
  std::function<int64_t()> clock;
};

class CSendMailDialog : public QDialog {
  Q_OBJECT

 public:
  enum Field { kAction, kAccount, kTitle, kTo, kCc, kBcc, kSender, kReplyTo };
  static constexpr int kHelpId = 57670;

  explicit CSendMailDialog(SendDialogContext context, QWidget* parent = nullptr);
  ~CSendMailDialog() override;

  // A new mail with a preset header (its To, Cc, Bcc and subject) and the
  // account to select (0: the first).
  void SetHeader(const CMailHeaderInfo& header, uint32_t accountId);
  // Everything a reply, reply to all or forward starts from; the source
  // stays the caller's and must outlive the dialog.
  void SetReplySource(ReplySource& source);
  void SetBodyText(std::u16string text) { m_bodyText = std::move(text); }
  void DisableAddressBookButtons() { m_addressBookOff = true; }

  // What opening does: the reservation and its draft name, the lists, the
  // action applied. False when the opening was refused (the draft name
  // could not be made, or the forward question was cancelled).
  [[nodiscard]] bool Prepare();
  // Prepare, then the modal run.
  int exec() override;

  // The listed reservation after OK; null before.
  CSendMailToDoItem* Placed() const { return m_placed; }
  // The reservations a ready text file made.
  size_t ReadyTextReservations() const { return m_readyTextCount; }
  // The field that had the focus given by the last failed check.
  std::optional<Field> FocusedField() const { return m_focused; }

  SendDialogHooks hooks;

 signals:
  // "ﾍﾙﾌﾟ"; the button is offered only while something listens.
  void helpRequested();

 public slots:
  void accept() override;
  void OnTextFile();
  // "選択(&S)", "選択(&U)", "選択(&V)": recipients picked from the Rid'o Zed
  // list added to To, Cc or Bcc (field kTo, kCc or kBcc).
  void OnSelectAddresses(Field field);

 private:
  struct Checked;
  void ApplyAction();
  void FillAccountFields();
  CAccountData* SelectedAccount() const;
  int QuoteChoice() const;
  ReplyAction Action() const;
  const CMailHeaderInfo* SourceHeader(ReplyAction action) const;
  void Fail(std::u16string_view message, Field field);
  std::optional<Checked> CheckFields();
  bool PrepareForwardAttachments();
  std::u16string BodyFor(const Checked& checked, std::u16string_view quoteMark, int64_t time);
  QWidget* WidgetOf(Field field) const;

  // The attach-files dialog over this dialog's own attachment list.
  void ChooseAttachments();

  SendDialogContext m_context;
  ReplySource m_ownSource;
  ReplySource* m_source = &m_ownSource;
  std::u16string m_bodyText;
  uint32_t m_presetAccount = 0;
  bool m_addressBookOff = false;
  bool m_prepared = false;
  int m_previousAction = -1;
  bool m_distortionAsked = false;
  ForwardMode m_forwardMode = ForwardMode::parts;
  bool m_forwardBuilt = false;
  std::vector<std::u16string> m_attachments;
  std::vector<std::u16string> m_forwardAttachments;
  std::u16string m_encoding = u"MIME";
  uint32_t m_fragmentSize = 0;
  std::unique_ptr<CSendMailToDoItem> m_item;
  CSendMailToDoItem* m_placed = nullptr;
  size_t m_readyTextCount = 0;
  std::optional<Field> m_focused;

  QComboBox* m_action;
  QComboBox* m_account;
  QLineEdit* m_title;
  QPlainTextEdit* m_to;
  QPlainTextEdit* m_cc;
  QPlainTextEdit* m_bcc;
  QComboBox* m_sender;
  QComboBox* m_replyTo;
  QRadioButton* m_quoteNone;
  QRadioButton* m_quoteSelection;
  QRadioButton* m_quoteWhole;
  QCheckBox* m_markReply;
  QPushButton* m_textFile;
  std::vector<QPushButton*> m_pickButtons;
};

// The forward-distortion question as its dialog ("タルボ"): 6, 7 or 2.
int AskForwardDistortion(const std::u16string& conditions, QWidget* parent);

}  // namespace taruvo
