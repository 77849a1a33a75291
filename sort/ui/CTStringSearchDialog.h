// The string search dialog: the expression with its history, the fold
// options, new / OR / AND / exclude, the date bounds and the target. OK
// ends the dialog and runs the search (CStringSearchRun) with its progress
// window, then reports the counts and leads to the hits.
#pragma once

#include <QDialog>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/containers/CHistoryStringArray.h"
#include "sort/stringsearch/StringSearchRequest.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace taruvo {

class CRoomInfo;
class CRoomInfoArray;
class CStringSearcherList;
class MailboxTree;

// What the dialog works on; everything but searchers must be set.
struct StringSearchContext {
  std::filesystem::path dataFolder;
  CRoomInfoArray* rooms = nullptr;
  const MailboxTree* tree = nullptr;
  LastStringSearch* last = nullptr;
  CStringSearcherList* searchers = nullptr;  // the highlighting's list; may be null
  int32_t* searchCondition = nullptr;        // the SearchCondition setting (bits 1, 2, 4, 8)
  int searchThreads = 1;                     // the SearchThreads setting
  bool* htmlParts = nullptr;                 // the application's HTML-part flag
};

class CTStringSearchDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kDialogId = 428;
  static constexpr int kTextId = 1239;
  static constexpr int kClearHistoryId = 872;
  static constexpr int kIgnoreWidthId = 1434;
  static constexpr int kIgnoreCaseId = 1436;
  static constexpr int kIgnoreBlanksId = 1437;
  static constexpr int kHtmlPartsId = 1225;
  static constexpr int kSetDefaultId = 1043;
  static constexpr int kConditionIds[4] = {1523, 1524, 805, 806};
  static constexpr int kFromDateId = 1248;
  static constexpr int kToDateId = 1520;
  static constexpr int kTargetId = 1241;
  static constexpr int kArticleLabelId = 1533;
  static constexpr int kSelectedArticlesId = 1525;
  static constexpr int kAllArticlesId = 1522;
  static constexpr int kHelpId = 57670;
  // The bits of the SearchCondition setting.
  static constexpr int32_t kIgnoreCaseBit = 1, kIgnoreWidthBit = 2, kIgnoreBlanksBit = 4, kHtmlPartsBit = 8;

  explicit CTStringSearchDialog(StringSearchContext context, QWidget* parent = nullptr);

  // Before the dialog runs: the history from SRCHSTR.DAT, the mailboxes
  // handed over, the text put into the field (line ends removed, quoted as
  // one literal string), and the article choice.
  void Prepare(std::vector<CRoomInfo*> rooms, std::u16string_view initialText, bool articlesSelectable,
               bool selectedOnly);

  // The search: history, expression, dates (a fault keeps the dialog
  // open), then the dialog ends and the search runs.
  void accept() override;

  const CHistoryStringArray& History() const { return m_history; }

 signals:
  void helpRequested();

 protected:
  // Shows the result window; tests look at the result instead.
  virtual void ShowFound(const StringSearchResult& result, const std::u16string& expressionText, bool exclude);

 private:
  void BuildTargetList();
  void UpdateControls();
  void OnSetDefault();
  void OnClearHistory();
  int Condition() const;
  // Message 10466 with the focus on the field.
  void RefuseDate(QLineEdit* field);
  void RunSearch(const StringSearchRequest& request, const std::u16string& expressionText);

  StringSearchContext m_context;
  CHistoryStringArray m_history;
  std::vector<CRoomInfo*> m_rooms;
  bool m_articlesSelectable = false;
  bool m_selectedOnly = false;

  QComboBox* m_text = nullptr;
  QCheckBox* m_ignoreCase = nullptr;
  QCheckBox* m_ignoreWidth = nullptr;
  QCheckBox* m_ignoreBlanks = nullptr;
  QCheckBox* m_htmlParts = nullptr;
  QButtonGroup* m_conditions = nullptr;
  QLineEdit* m_from = nullptr;
  QLineEdit* m_to = nullptr;
  QComboBox* m_target = nullptr;
  QLabel* m_articleLabel = nullptr;
  QRadioButton* m_selectedArticles = nullptr;
  QRadioButton* m_allArticles = nullptr;
};

// The names joined by ", "; once the text is longer than 80 characters,
// "..." stands for the rest.
std::u16string JoinSearchRoomNames(const std::vector<const CRoomInfo*>& rooms);

}  // namespace taruvo
