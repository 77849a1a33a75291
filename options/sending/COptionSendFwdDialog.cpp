// The forward page.
#include "options/sending/COptionSendFwdDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/settings/AppSettings.h"
#include "appcore/settings/HeaderFieldList.h"
#include "foundation/ui/QtText.h"
#include "options/sheet/PageControls.h"
#include "options/sending/SendingSettingsPages.h"

namespace taruvo {

namespace {

// Builds the forward settings page from the stored settings and the saved start and end lines,
// shows or hides its controls as the choices change, and writes them back on OK. The controls
// themselves hold the pending edits: OnInitDialog names them, and UpdateControls and OnOK look
// them up by name, so both need OnInitDialog to have run first. The two line histories are the
// page's other state. They are loaded at initialisation, trimmed in memory by the remove buttons
// and saved only in OnOK, after the settings have received the entered lines.
QComboBox* HistoryList(const QString& name, const std::vector<std::u16string>& history, const std::u16string& text) {
  auto* list = MakeNamed<QComboBox>(name);
  list->setEditable(true);
  // Confirming typed text with Enter adds nothing to the drop-down; a new line enters the history
  // only through OnOK.
  list->setInsertPolicy(QComboBox::NoInsert);
  QStringList items;
  items.reserve(static_cast<qsizetype>(history.size()));
  for (const std::u16string& entry : history) items.append(ToQString(entry));
  list->addItems(items);
  // Filling an empty combo box selects its first entry, so the selection is cleared first.
  // Clearing it also empties the edit field, which is why the stored text is set last; it then
  // shows even when the history does not contain it.
  list->setCurrentIndex(-1);
  list->setEditText(ToQString(text));
  return list;
}

}  // namespace

COptionSendFwdDialog::COptionSendFwdDialog(AppSettings& settings, std::filesystem::path dataFolder)
    : m_settings(settings), m_dataFolder(std::move(dataFolder)) {
  setObjectName(QStringLiteral("sendForward"));
  setWindowTitle(QStringLiteral("転送"));
}

void COptionSendFwdDialog::OnInitDialog() {
  (void)m_history.Load(m_dataFolder);
  // The layout is installed on the page before anything is added, so widgets become children of
  // the page as their rows join it. The lookups by name further down depend on that.
  auto* layout = new QVBoxLayout(this);
  auto* prefixRow = new QHBoxLayout;
  auto* prefix = MakeNamed<QLineEdit>(QStringLiteral("FwdTitlePrefix"), ToQString(m_settings.FwdTitlePrefix));
  auto* prefixLabel = new QLabel(QStringLiteral("転送メールのタイトル先頭に付加する文字列(&T)"));
  prefixLabel->setBuddy(prefix);
  prefixRow->addWidget(prefixLabel);
  prefixRow->addWidget(prefix);
  layout->addLayout(prefixRow);
  // The item index is the stored value: 0 quotes the body, 1 encapsulates the mail. Reordering the
  // texts would change the meaning of saved settings and of the test in UpdateControls.
  AddCombo(*layout, QStringLiteral("FwdMethod"), QStringLiteral("元メールの取込方法(&M)"),
           {QStringLiteral("本文を引用"), QStringLiteral("入れ子メールとしてカプセル化")}, m_settings.FwdMethod);
  AddCheck(*layout, QStringLiteral("FwdDistortionWarning"), QStringLiteral("変形を警告(&W)"),
           m_settings.FwdDistortionWarning);

  auto* lines = new QGridLayout;
  lines->addWidget(MakeNamed<QLabel>(QStringLiteral("linesLabel"), QStringLiteral("挿入する行")), 0, 0, 1, 3);
  auto* startLabel = MakeNamed<QLabel>(QStringLiteral("startLabel"), QStringLiteral("前(&S)"));
  auto* start = HistoryList(QStringLiteral("FwdStartLine"), m_history.startLines, m_settings.FwdStartLine);
  startLabel->setBuddy(start);
  auto* removeStart = MakeNamed<QPushButton>(QStringLiteral("removeStart"), QStringLiteral("削除"));
  auto* endLabel = MakeNamed<QLabel>(QStringLiteral("endLabel"), QStringLiteral("後(&E)"));
  auto* end = HistoryList(QStringLiteral("FwdEndLine"), m_history.endLines, m_settings.FwdEndLine);
  endLabel->setBuddy(end);
  auto* removeEnd = MakeNamed<QPushButton>(QStringLiteral("removeEnd"), QStringLiteral("削除"));
  lines->addWidget(startLabel, 1, 0);
  lines->addWidget(start, 1, 1);
  lines->addWidget(removeStart, 1, 2);
  lines->addWidget(endLabel, 2, 0);
  lines->addWidget(end, 2, 1);
  lines->addWidget(removeEnd, 2, 2);
  lines->setColumnStretch(1, 1);
  layout->addLayout(lines);

  auto* leaderRow = new QHBoxLayout;
  auto* leaderLabel = MakeNamed<QLabel>(QStringLiteral("leaderLabel"), QStringLiteral("引用符号(&I)"));
  auto* leader = MakeNamed<QLineEdit>(QStringLiteral("FwdLeader"), ToQString(m_settings.FwdLeader));
  leaderLabel->setBuddy(leader);
  leaderRow->addWidget(leaderLabel);
  leaderRow->addWidget(leader);
  layout->addLayout(leaderRow);
  AddCheck(*layout, QStringLiteral("FwdWrapLine"), QStringLiteral("行が80桁以上にならないように改行を入れる(&L)"),
           m_settings.FwdWrapLine);
  AddCheck(*layout, QStringLiteral("FwdNoWrapClickableString"),
           QStringLiteral("クリッカブル文字列の途中で改行しない(&C)"), m_settings.FwdNoWrapClickableString);
  AddCombo(*layout, QStringLiteral("FwdMailHeader"), QStringLiteral("メールヘッダの引用(&H)"), HeaderQuoteItems(),
           m_settings.FwdMailHeader);
  layout->addWidget(
      MakeNamed<QLabel>(QStringLiteral("fieldNote"), QStringLiteral("1行にひとつずつ指定してください。コロンは不要です。")));
  layout->addWidget(MakeNamed<QPlainTextEdit>(QStringLiteral("FwdMailHeaderField"),
                                              ToQString(HeaderFieldText(m_settings.FwdMailHeaderField))));

  // The signals are connected once the controls exist and hold their initial values, so
  // UpdateControls cannot run on a half-built page. The explicit call at the end then sets the
  // first state.
  connect(Find<QComboBox>(QStringLiteral("FwdMethod")), &QComboBox::currentIndexChanged, this,
          [this] { UpdateControls(); });
  connect(Find<QComboBox>(QStringLiteral("FwdMailHeader")), &QComboBox::currentIndexChanged, this,
          [this] { UpdateControls(); });
  connect(Find<QCheckBox>(QStringLiteral("FwdWrapLine")), &QCheckBox::clicked, this, [this] { UpdateControls(); });
  connect(removeStart, &QPushButton::clicked, this, [this, start] { RemoveFromList(*start, m_history.startLines); });
  connect(removeEnd, &QPushButton::clicked, this, [this, end] { RemoveFromList(*end, m_history.endLines); });
  UpdateControls();
}

// Derives the visible state from three controls and is run again after each change to one of them.
// A method combo without a selection gives -1, which counts as not quoting, so the quoting
// controls are hidden then too.
void COptionSendFwdDialog::UpdateControls() {
  const bool quote = ComboValue(*this, QStringLiteral("FwdMethod")) == 0;
  const bool wrap = CheckValue(*this, QStringLiteral("FwdWrapLine")) != 0;
  const bool fields = ComboValue(*this, QStringLiteral("FwdMailHeader")) == 2;
  const auto showAndEnable = [this](const char* name, bool on) {
    if (auto* widget = Find<QWidget>(QString::fromLatin1(name))) {
      widget->setVisible(on);
      widget->setEnabled(on);
    }
  };
  for (const char* name : {"FwdDistortionWarning", "linesLabel", "startLabel", "FwdStartLine", "removeStart",
                           "endLabel", "FwdEndLine", "removeEnd", "leaderLabel", "FwdLeader", "FwdWrapLine",
                           "FwdMailHeader"}) {
    showAndEnable(name, quote);
  }
  // The header list's own label goes with it.
  if (auto* list = Find<QWidget>(QStringLiteral("FwdMailHeader"))) {
    // AddCombo gives its caption no object name, so the caption is recognised by its buddy, the
    // combo box it belongs to.
    for (QLabel* label : findChildren<QLabel*>()) {
      if (label->buddy() == list) {
        label->setVisible(quote);
        label->setEnabled(quote);
      }
    }
  }
  // These depend on two choices at once. With wrapping on but method 1 chosen, quote is false and
  // the option stays hidden, although the wrap box keeps its check mark.
  showAndEnable("FwdNoWrapClickableString", quote && wrap);
  showAndEnable("fieldNote", quote && fields);
  showAndEnable("FwdMailHeaderField", quote && fields);
  // Comes last, when the enabled states are final, so that the keyboard focus does not stay on a
  // control that was just disabled.
  MoveFocusFromDisabled();
}

// Removes the shown text from both the drop-down and the history in memory. The file is not
// touched until OnOK, so cancelling the sheet keeps the saved line.
void COptionSendFwdDialog::RemoveFromList(QComboBox& list, std::vector<std::u16string>& history) {
  // The text is copied before the loop, because removing the current entry can change what the
  // edit field shows.
  const QString text = list.currentText();
  // Going backwards keeps the indexes still to be visited valid and catches duplicates: with A, B,
  // A and the text A, entries 2 and 0 go and B stays.
  for (int i = list.count() - 1; i >= 0; --i) {
    if (list.itemText(i) == text) list.removeItem(i);
  }
  RemoveFromHistory(history, FromQString(text));
  list.setCurrentIndex(-1);
  list.setEditText(QString());
}

// Reads hidden controls as well, so quoting options survive a switch to encapsulation.
void COptionSendFwdDialog::OnOK() {
  m_settings.FwdTitlePrefix = FromQString(Find<QLineEdit>(QStringLiteral("FwdTitlePrefix"))->text());
  const int32_t method = ComboValue(*this, QStringLiteral("FwdMethod"));
  // An index of -1 means that the stored value had no item and the user chose none; the old value
  // is then kept.
  if (method >= 0) m_settings.FwdMethod = method;
  m_settings.FwdDistortionWarning = CheckValue(*this, QStringLiteral("FwdDistortionWarning"));
  m_settings.FwdStartLine = FromQString(Find<QComboBox>(QStringLiteral("FwdStartLine"))->currentText());
  m_settings.FwdEndLine = FromQString(Find<QComboBox>(QStringLiteral("FwdEndLine"))->currentText());
  m_settings.FwdLeader = FromQString(Find<QLineEdit>(QStringLiteral("FwdLeader"))->text());
  m_settings.FwdWrapLine = CheckValue(*this, QStringLiteral("FwdWrapLine"));
  m_settings.FwdNoWrapClickableString = CheckValue(*this, QStringLiteral("FwdNoWrapClickableString"));
  const int32_t header = ComboValue(*this, QStringLiteral("FwdMailHeader"));
  if (header >= 0) m_settings.FwdMailHeader = header;
  m_settings.FwdMailHeaderField =
      ReadHeaderFieldList(FromQString(Find<QPlainTextEdit>(QStringLiteral("FwdMailHeaderField"))->toPlainText()));
  // The histories take the lines from the settings, so the assignments above must come first.
  AddToHistory(m_history.startLines, m_settings.FwdStartLine);
  AddToHistory(m_history.endLines, m_settings.FwdEndLine);
  // A failed save does not undo the settings; it is only recorded for the caller to query through
  // HistorySaveFailed.
  m_saveFailed = !m_history.Save(m_dataFolder);
}

}  // namespace taruvo
