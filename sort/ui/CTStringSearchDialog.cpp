/*
 * Collects the settings of a string search, checks them, and runs the search after closing itself.
 * Prepare must come first: it loads the history, takes over the mailboxes and builds the target
 * list. From then on UpdateControls keeps the visible controls in step with the condition, the
 * target row and m_selectedOnly. accept turns the fields into a StringSearchRequest, and RunSearch
 * carries it through the progress window, the report and the jump to the hits, all on the call
 * stack of accept.
 */
#include "sort/ui/CTStringSearchDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "foundation/ui/ControlNames.h"
#include "foundation/ui/DialogButtonRow.h"
#include "foundation/ui/HistoryComboBox.h"
#include "foundation/ui/QtText.h"
#include "platform/services/UserPrompt.h"
#include "sort/expression/CTSPItem.h"
#include "sort/expression/MatchTokens.h"
#include "sort/stringsearch/CStringSearchRun.h"
#include "sort/stringsearch/SearchHistory.h"
#include "sort/stringsearch/SearchResultWindows.h"
#include "store/registry/CRoomInfoArray.h"
#include "sort/ui/CTFoundDialog.h"
#include "sort/ui/CTSearchingDialog.h"

namespace taruvo {

namespace {

constexpr char16_t kSearchDateMessage[] =
    u"日付を「年/月/日」で指定するか、または、指定しない場合は空欄にしてください。";
constexpr size_t kRoomNamesShown = 80;

QCheckBox* MakeSearchCheckBox(int id, const char16_t* text, bool checked) {
  auto* box = new QCheckBox(QString::fromUtf16(text));
  box->setObjectName(IdName(id));
  box->setChecked(checked);
  return box;
}

}  // namespace

// The length is tested before a name is added, so a name is never cut and the text can pass the
// limit. Names of 50, 40 and 10 characters give 50, then 92, and the third is replaced by "...";
// with just the first two, all 92 characters are shown. No mailboxes give an empty text, which
// BuildTargetList relies on.
std::u16string JoinSearchRoomNames(const std::vector<const CRoomInfo*>& rooms) {
  std::u16string text;
  for (const CRoomInfo* room : rooms) {
    if (text.size() > kRoomNamesShown) {
      text += u"...";
      break;
    }
    if (!text.empty()) text += u", ";
    text += room->ShownName();
  }
  return text;
}

CTStringSearchDialog::CTStringSearchDialog(StringSearchContext context, QWidget* parent)
    : QDialog(parent), m_context(std::move(context)) {
  setObjectName(IdName(kDialogId));
  setWindowTitle(QStringLiteral("文字列検索"));
  // Without a stored setting, -1 has every bit set, so all four boxes start checked.
  const int32_t bits = m_context.searchCondition ? *m_context.searchCondition : -1;
  auto* layout = new QVBoxLayout(this);

  auto* textRow = new QHBoxLayout;
  auto* textLabel = new QLabel(QStringLiteral("文字列(&S)"));
  m_text = new QComboBox;
  m_text->setObjectName(IdName(kTextId));
  m_text->setEditable(true);
  // The list mirrors m_history, so the combo box must not add entries of its own when Enter is
  // pressed.
  m_text->setInsertPolicy(QComboBox::NoInsert);
  m_text->setMinimumContentsLength(40);
  textLabel->setBuddy(m_text);
  auto* clear = new QPushButton(QStringLiteral("履歴全削除"));
  clear->setObjectName(IdName(kClearHistoryId));
  textRow->addWidget(textLabel);
  textRow->addWidget(m_text, 1);
  textRow->addWidget(clear);
  layout->addLayout(textRow);

  m_ignoreWidth = MakeSearchCheckBox(kIgnoreWidthId, u"半角・全角を同一視(&D)", bits & kIgnoreWidthBit);
  m_ignoreCase = MakeSearchCheckBox(kIgnoreCaseId, u"英大・小文字を同一視(&C)", bits & kIgnoreCaseBit);
  m_ignoreBlanks = MakeSearchCheckBox(kIgnoreBlanksId, u"改行・スペースを無視(&N)", bits & kIgnoreBlanksBit);
  m_htmlParts = MakeSearchCheckBox(kHtmlPartsId, u"HTML本文パート内のテキストを検索(&H)", bits & kHtmlPartsBit);
  for (QCheckBox* box : {m_ignoreWidth, m_ignoreCase, m_ignoreBlanks, m_htmlParts}) layout->addWidget(box);
  auto* setDefault = new QPushButton(QStringLiteral("既定値にする"));
  setDefault->setObjectName(IdName(kSetDefaultId));
  layout->addWidget(setDefault, 0, Qt::AlignLeft);

  auto* conditionBox = new QGroupBox(QStringLiteral("条件(&B)"));
  auto* conditionLayout = new QVBoxLayout(conditionBox);
  m_conditions = new QButtonGroup(this);
  const char16_t* conditionTexts[] = {u"新たに検索", u"前回の検索にORする", u"前回の検索にANDする",
                                      u"前回の検索から除外する"};
  for (int i = 0; i < 4; ++i) {
    auto* button = new QRadioButton(QString::fromUtf16(conditionTexts[i]));
    button->setObjectName(IdName(kConditionIds[i]));
    // The button id is the number accept casts to SearchCondition, so the order of the texts must
    // follow that enum.
    m_conditions->addButton(button, i);
    conditionLayout->addWidget(button);
  }
  m_conditions->button(0)->setChecked(true);
  layout->addWidget(conditionBox);

  auto* dateRow = new QHBoxLayout;
  auto* dateLabel = new QLabel(QStringLiteral("アーティクル日付（年/月/日) (&R)"));
  m_from = new QLineEdit;
  m_from->setObjectName(IdName(kFromDateId));
  m_to = new QLineEdit;
  m_to->setObjectName(IdName(kToDateId));
  dateLabel->setBuddy(m_from);
  dateRow->addWidget(dateLabel);
  dateRow->addWidget(m_from);
  dateRow->addWidget(new QLabel(QStringLiteral("～")));
  dateRow->addWidget(m_to);
  layout->addLayout(dateRow);

  auto* targetRow = new QGridLayout;
  auto* targetLabel = new QLabel(QStringLiteral("対象(&T)"));
  m_target = new QComboBox;
  m_target->setObjectName(IdName(kTargetId));
  targetLabel->setBuddy(m_target);
  m_articleLabel = new QLabel(QStringLiteral("対象アーティクル(&A)"));
  m_articleLabel->setObjectName(IdName(kArticleLabelId));
  m_selectedArticles = new QRadioButton(QStringLiteral("選択されたアーティクル"));
  m_selectedArticles->setObjectName(IdName(kSelectedArticlesId));
  m_allArticles = new QRadioButton(QStringLiteral("全アーティクル"));
  m_allArticles->setObjectName(IdName(kAllArticlesId));
  m_articleLabel->setBuddy(m_selectedArticles);
  targetRow->addWidget(targetLabel, 0, 0);
  targetRow->addWidget(m_target, 0, 1, 1, 2);
  targetRow->addWidget(m_articleLabel, 1, 0);
  targetRow->addWidget(m_selectedArticles, 1, 1);
  targetRow->addWidget(m_allArticles, 1, 2);
  layout->addLayout(targetRow);

  layout->addWidget(new DialogButtonRow(this, kHelpId, &CTStringSearchDialog::helpRequested));

  connect(clear, &QPushButton::clicked, this, [this] { OnClearHistory(); });
  connect(setDefault, &QPushButton::clicked, this, [this] { OnSetDefault(); });
  connect(m_conditions, &QButtonGroup::idClicked, this, [this] { UpdateControls(); });
  // This signal also comes from changes made in code, so UpdateControls runs while BuildTargetList
  // is still filling the list and has to cope with a current index of -1.
  connect(m_target, &QComboBox::currentIndexChanged, this, [this] { UpdateControls(); });
  // clicked comes from the user and not from setChecked, so UpdateControls can check a button
  // without this choice being written again.
  connect(m_selectedArticles, &QRadioButton::clicked, this, [this] { m_selectedOnly = true; });
  connect(m_allArticles, &QRadioButton::clicked, this, [this] { m_selectedOnly = false; });
}

// The members are set before BuildTargetList, because that reads m_rooms and ends in
// UpdateControls, which reads both article flags.
void CTStringSearchDialog::Prepare(std::vector<CRoomInfo*> rooms, std::u16string_view initialText,
                                   bool articlesSelectable, bool selectedOnly) {
  LoadSearchHistory(m_context.dataFolder, m_history);
  m_rooms = std::move(rooms);
  std::u16string text;
  // Line ends are dropped without a space in their place: "ab", a line break and "cd" become
  // "abcd". A text of nothing but line ends counts as empty and is not quoted.
  for (const char16_t c : initialText) {
    if (c != u'\r' && c != u'\n') text += c;
  }
  if (!text.empty()) text = QuoteMatchPattern(text);
  m_articlesSelectable = articlesSelectable;
  m_selectedOnly = selectedOnly;
  FillComboBox(m_history, *m_text);
  // The handed text goes in after the list is filled, so that filling cannot replace it.
  if (!text.empty()) m_text->setEditText(ToQString(text));
  BuildTargetList();
}

// The row numbers double as SearchTarget values, since accept casts the current index. Rows 0 to 2
// are therefore added in every case, row 0 with a substitute text when no mailbox was handed over,
// and the optional row comes last.
void CTStringSearchDialog::BuildTargetList() {
  m_target->clear();
  const std::vector<const CRoomInfo*> handed(m_rooms.begin(), m_rooms.end());
  const std::u16string names = JoinSearchRoomNames(handed);
  m_target->addItem(names.empty() ? QStringLiteral("選択されていません") : ToQString(names));
  m_target->addItem(QStringLiteral("すべての新規アーティクル"));
  m_target->addItem(QStringLiteral("すべての未読アーティクル"));
  const LastStringSearch& last = *m_context.last;
  // The count is tested on the stored ids, not on the mailboxes still there. With ids 7 and 9
  // stored and 9 deleted, the row still appears and names 7 alone; with one id stored it does not
  // appear.
  if (last.target == static_cast<int>(SearchTarget::Handed) && last.roomIds.size() >= 2) {
    // Mailboxes deleted since are left out; they are never made again.
    std::vector<const CRoomInfo*> remembered;
    for (const uint32_t id : last.roomIds) {
      if (const CRoomInfo* room = m_context.rooms->GetRoom(id, false)) remembered.push_back(room);
    }
    if (!remembered.empty()) {
      m_target->addItem(QStringLiteral("前回と同じ(") + ToQString(JoinSearchRoomNames(remembered)) +
                        QStringLiteral(")"));
    }
  }
  // Row 0 has nothing to search when no names came out, so the choice starts on the new articles
  // instead.
  m_target->setCurrentIndex(names.empty() ? 1 : 0);
  // Called directly because setCurrentIndex sends no signal when the row is already current, as
  // row 0 is after the first addItem.
  UpdateControls();
}

// checkedId is -1 when no button is checked; that counts as a new search.
int CTStringSearchDialog::Condition() const { return std::max(0, m_conditions->checkedId()); }

// Only a new search (0) and OR (1) take a target. The choice between selected and all articles
// needs, besides that, row 0 and a caller that allowed it in Prepare. Hidden controls are disabled
// as well.
void CTStringSearchDialog::UpdateControls() {
  const bool targets = Condition() <= 1;
  m_target->setVisible(targets);
  m_target->setEnabled(targets);
  const bool articles = targets && m_articlesSelectable && m_target->currentIndex() == 0;
  for (QWidget* widget : {static_cast<QWidget*>(m_articleLabel), static_cast<QWidget*>(m_selectedArticles),
                          static_cast<QWidget*>(m_allArticles)}) {
    widget->setVisible(articles);
    widget->setEnabled(articles);
  }
  // m_selectedOnly is the authority and the buttons follow it, so the choice survives while they
  // are hidden.
  QRadioButton* chosen = m_selectedOnly ? m_selectedArticles : m_allArticles;
  chosen->setChecked(true);
  // The label's access key goes to the choice made, as a key into a group
  // of radio buttons does, and so leaves that choice as it is.
  m_articleLabel->setBuddy(chosen);
}

// The boxes reach the stored setting only through this button; accept uses them for one search and
// leaves the setting alone. Ignore case and HTML parts checked, for example, store 1 + 8 = 9.
void CTStringSearchDialog::OnSetDefault() {
  if (m_context.searchCondition == nullptr) return;
  *m_context.searchCondition = (m_ignoreCase->isChecked() ? kIgnoreCaseBit : 0) |
                               (m_ignoreWidth->isChecked() ? kIgnoreWidthBit : 0) |
                               (m_ignoreBlanks->isChecked() ? kIgnoreBlanksBit : 0) |
                               (m_htmlParts->isChecked() ? kHtmlPartsBit : 0);
}

void CTStringSearchDialog::OnClearHistory() {
  // Clearing the combo box empties its edit field too, so what was typed is kept aside and put
  // back.
  const QString typed = m_text->currentText();
  m_history = CHistoryStringArray();
  m_text->clear();
  m_text->setEditText(typed);
  (void)SaveSearchHistory(m_context.dataFolder, m_history);
}

// accept returns straight after this, before QDialog::accept, which is what keeps the dialog open.
void CTStringSearchDialog::RefuseDate(QLineEdit* field) {
  CurrentPrompt().Message(kSearchDateMessage, UserPrompt::Kind::Warning);
  field->setFocus();
}

void CTStringSearchDialog::accept() {
  const std::u16string text = FromQString(m_text->currentText());
  // The text goes into the history before it is parsed: a faulty
  // expression can be corrected from there.
  PutSearchTextOnTop(m_history, text);
  (void)SaveSearchHistory(m_context.dataFolder, m_history);
  FillComboBox(m_history, *m_text);
  // Refilling the list can change the edit field, so the text being searched is written back.
  m_text->setEditText(ToQString(text));

  std::u16string error;
  // Case and width are passed inverted, as "distinguish", while blanks are passed as "ignore",
  // just as the box reads. A null result means the expression is faulty and error holds the text
  // to show.
  const std::unique_ptr<CTSPItem> expression = CTSPItem::Create(
      text, error, !m_ignoreCase->isChecked(), !m_ignoreWidth->isChecked(), m_ignoreBlanks->isChecked());
  if (!expression) {
    CurrentPrompt().Message(error, UserPrompt::Kind::Warning);
    return;
  }
  StringSearchRequest request;
  if (!ParseSearchDate(FromQString(m_from->text()), request.from)) return RefuseDate(m_from);
  if (!ParseSearchDate(FromQString(m_to->text()), request.to)) return RefuseDate(m_to);
  // The order is checked only when both bounds are set. Equal bounds pass; a start later than the
  // end is blamed on the end field.
  if (request.from.IsSet() && request.to.IsSet() && CompareSearchDates(request.from, request.to) > 0) {
    return RefuseDate(m_to);
  }
  // The request borrows the expression. The unique_ptr in this method owns it and outlives the
  // call of RunSearch.
  request.expression = expression.get();
  request.condition = static_cast<SearchCondition>(Condition());
  // For AND and exclude the target and selectedOnly keep the defaults of the request, whatever the
  // hidden controls hold.
  if (Condition() <= 1) {
    request.target = static_cast<SearchTarget>(std::max(0, m_target->currentIndex()));
    request.selectedOnly = request.target == SearchTarget::Handed && m_selectedOnly;
  }
  for (const CRoomInfo* room : m_rooms) request.roomIds.push_back(room->id);
  request.htmlAsText = m_htmlParts->isChecked();
  request.searchThreads = m_context.searchThreads;
  // This hides the dialog but does not leave the method: the search runs below while the dialog
  // object is still needed, so it must not be destroyed before accept returns.
  QDialog::accept();
  if (m_context.htmlParts != nullptr) *m_context.htmlParts = request.htmlAsText;
  RunSearch(request, expression->ToText());
}

void CTStringSearchDialog::RunSearch(const StringSearchRequest& request, const std::u16string& expressionText) {
  QWidget* mainWindow = parentWidget() ? parentWidget()->window() : nullptr;
  const bool exclude = request.condition == SearchCondition::Exclude;
  CTSearchingDialog progress(expressionText, exclude, mainWindow);
  progress.show();
  // The progress window is modeless, so the main window is disabled to keep the user from changing
  // things while the search dispatches events. That disables its child windows too, hence the next
  // call, without which the stop button would be dead.
  if (mainWindow) mainWindow->setEnabled(false);
  progress.setEnabled(true);
  progress.Refresh();
  QElapsedTimer timer;
  timer.start();
  CStringSearchRun run(*m_context.rooms, *m_context.tree, *m_context.last, progress, m_context.searchers);
  StringSearchResult result = run.Run(request);
  const qint64 elapsed = timer.elapsed();
  // Enabled before the progress window goes, so that the main window can become active again, and
  // before the return for a cancelled search, which would otherwise leave it locked.
  if (mainWindow) mainWindow->setEnabled(true);
  progress.hide();
  // A cancelled search ends silently, with no report and no jump to hits.
  if (result.cancelled) return;
  // Null without a parent or when the window is no QMainWindow; the search time is then not shown.
  auto* frame = qobject_cast<QMainWindow*>(mainWindow);
  QString earlier;
  if (frame) {
    // The time stays in the status bar while the report is open, and the earlier message is put
    // back afterwards.
    earlier = frame->statusBar()->currentMessage();
    frame->statusBar()->showMessage(ToQString(FormatSearchSeconds(static_cast<uint64_t>(elapsed))));
  }
  // The damaged entries were counted by the progress window, so its number is copied into the
  // result before the report reads it.
  result.damaged = progress.Damaged();
  ShowFound(result, expressionText, exclude);
  if (frame) frame->statusBar()->showMessage(earlier);
  // Comes after the report has been closed, and is skipped when nothing was found or, for exclude,
  // nothing remains.
  if (result.found > 0) CurrentSearchResultWindows().ShowHits(result.lastRoomId, result.roomsVisited);
}

void CTStringSearchDialog::ShowFound(const StringSearchResult& result, const std::u16string& expressionText,
                                     bool exclude) {
  // Parented to the dialog's own parent, because the dialog itself is already closed. exec holds
  // RunSearch here until the user closes the report.
  CTFoundDialog found(result, expressionText, exclude, parentWidget());
  found.exec();
}

}  // namespace taruvo
