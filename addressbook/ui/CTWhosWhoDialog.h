// "Rid'o Zed": the address book's list of people with a group filter and a
// filter expression, sorting by column, a memo pane under a splitter, add,
// modify and delete, text import and export, and a mail to the selection;
// in pick mode it returns the chosen addresses instead. The list is edited
// in place; the caller saves it when the dialog has closed.
#pragma once

#include <QDialog>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "addressbook/CWhosWhoList.h"
#include "addressbook/WhosWhoDialogLayout.h"
#include "addressbook/WhosWhoPicking.h"
#include "codec/header/AddressList.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;

namespace taruvo {

// A compiled filter expression: true when the text passes.
using WhosWhoMatcher = std::function<bool(std::u16string_view text)>;

struct WhosWhoDialogContext {
  CWhosWhoList* list = nullptr;
  std::filesystem::path dataFolder;  // where WHOSDLG.DAT lives
  int initialSortColumn = 0;         // the setting WhosWhoOrder
  bool initialShowMemo = true;       // the setting WhosWhoInfo2 is 0
  // The setting WhosWhoOutputTFCS: the encoding an export starts from, and
  // the one chosen there written back (null: UTF-16 little endian).
  int* outputEncoding = nullptr;
  // The setting AddExt: the export's save dialog adds ".txt" to a name typed
  // without an extension while the text-file filter is chosen.
  bool addExt = false;
  // Compiles a filter expression; null and the message when it does not.
  std::function<WhosWhoMatcher(std::u16string_view expression, std::u16string& error)> compileFilter;
  // Pick mode: receives the chosen addresses.
  std::vector<ADDRESS_NAME>* pickList = nullptr;
  QString sendCaption;   // replaces "メール送信(&S)..." when set
  QString closeCaption;  // replaces "閉じる" when set
  // Addresses to add or select at once (address, optionally U+0008 and a name).
  std::vector<std::u16string> autoAdd;
  // Starts a mail to the addresses in field 0 To, 1 Cc or 2 Bcc; true when
  // the send dialog ended with OK.
  std::function<bool(int field, const std::vector<ADDRESS_NAME>&)> startMail;
};

class CTWhosWhoDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kDialogId = 165;
  static constexpr int kListId = 1267, kMemoId = 1223, kGroupFilterId = 1282, kFilterEditId = 1283;
  static constexpr int kApplyFilterId = 1285, kResetId = 1276, kAddId = 872, kModifyId = 1484, kDeleteId = 873;
  static constexpr int kImportExportId = 1277, kSendId = 1069, kCloseId = 2, kShowMemoId = 1260;

  explicit CTWhosWhoDialog(WhosWhoDialogContext context, QWidget* parent = nullptr);
  ~CTWhosWhoDialog() override;

  // Runs the automatic adding (before the dialog is shown); false when it
  // was cancelled, and the dialog then ends without showing.
  bool RunAutoAdd();
  int exec() override;
  void reject() override;

  // The entries shown, in display order, and those selected.
  std::vector<CWhosWhoData*> ShownEntries() const;
  std::vector<CWhosWhoData*> SelectedEntries() const;
  // Whether anything was changed (entries added, edited, deleted, imported).
  bool Changed() const { return m_changed; }
  const WhosWhoDialogLayout& Layout() const { return m_layout; }

  // The entry dialog; tests replace it. False when cancelled.
  std::function<bool(const std::vector<CWhosWhoData*>& entries)> editEntries;
  // The Yes/No/Cancel questions of the automatic adding; tests replace it.
  std::function<AutoAddAnswer(std::u16string_view question)> askYesNoCancel;
  // The file dialogs of import and export; tests replace them. Empty: cancelled.
  std::function<std::filesystem::path(bool save)> chooseFile;
  // The choices of import and export: operation 0 import, 1 selected,
  // 2 all; then the line format and encoding. False when cancelled.
  std::function<bool(bool hasSelection, bool hasItems, int& operation)> chooseOperation;
  std::function<bool(bool exporting, int& format, int& encoding)> chooseFormat;
  // Append (true), overwrite (false) or cancel (nullopt) an existing file.
  std::function<std::optional<bool>(const std::filesystem::path&)> askAppend;

 private:
  void BuildWidgets();
  void FillGroupBox();
  void FillList();
  // Adds the entries not shown yet at their places and selects the marked.
  void RefillKeepingList();
  bool Passes(const CWhosWhoData& entry) const;
  void RemoveFilters();
  void ApplyFilter();
  void ResetFilters();
  void SortBy(int column);
  void ApplySort();
  void OnSelectionChanged();
  void OnMemoEdited();
  void OnAdd();
  void OnModify();
  void OnDelete();
  void OnSend();
  void OnImportExport();
  void ImportFile();
  void ExportFile(bool selectedOnly);
  void StoreLayout();
  QTreeWidgetItem* AddItem(CWhosWhoData& entry, int at);
  void UpdateItem(QTreeWidgetItem& item);

  WhosWhoDialogContext m_context;
  WhosWhoDialogLayout m_layout;
  WhosWhoMatcher m_matcher;
  bool m_groupFilterOn = false;
  std::u16string m_groupFilter;
  int m_sortColumn = 0;
  bool m_descending = false;
  bool m_changed = false;
  bool m_settingMemo = false;
  CWhosWhoData* m_memoTarget = nullptr;

  QTreeWidget* m_list = nullptr;
  QPlainTextEdit* m_memo = nullptr;
  QSplitter* m_splitter = nullptr;
  QComboBox* m_groupBox = nullptr;
  QLineEdit* m_filterEdit = nullptr;
  QPushButton* m_modify = nullptr;
  QPushButton* m_delete = nullptr;
  QPushButton* m_send = nullptr;
  QPushButton* m_close = nullptr;
  QCheckBox* m_showMemo = nullptr;
};

}  // namespace taruvo
