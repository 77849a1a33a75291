// The wizard of the import from another installation ("タルボログ取り込み"):
// the method (2000), then either the source data folder (2001) and its
// mailboxes (2003), or the list of log files (2002). Only Finish imports;
// Cancel on any page leaves this data folder as it was and lets the
// source folder go.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "migrate/CTaruvoLogImporter.h"
#include "migrate/ui/CMigWizSheet.h"
#include "ui/bars/CXWizardFolderPage.h"
#include "ui/bars/CXWizardSheet.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace taruvo {

class CTaruvoLogImportSheet;

class CIncludeTaruvoLogMethodDialog : public CXWizardPage {
 public:
  static constexpr int kPageId = 2000;
  static constexpr int kFolderMethodId = 20001;
  static constexpr int kPairMethodId = 20002;
  static constexpr int kDatMethodId = 20003;
  explicit CIncludeTaruvoLogMethodDialog(CTaruvoLogImportSheet& sheet);
  bool Validate() override;
  QRadioButton* Choice(int id) const;

 private:
  CTaruvoLogImportSheet& m_sheet;
  std::vector<QRadioButton*> m_choices;
};

class CIncludeTaruvoLogFolderDialog : public CXWizardFolderPage {
 public:
  static constexpr Ids kIds{2001, 20011, 20012};
  static constexpr int kPageId = kIds.page;
  explicit CIncludeTaruvoLogFolderDialog(CTaruvoLogImportSheet& sheet);
  void OnSetActive() override;
  bool Validate() override;

 private:
  CTaruvoLogImportSheet& m_sheet;
};

class CIncludeTaruvoLogMailBoxDialog : public CXWizardPage {
 public:
  static constexpr int kPageId = 2003;
  static constexpr int kListId = 20031;
  static constexpr int kCheckAllId = 20032;
  static constexpr int kUncheckAllId = 20033;
  explicit CIncludeTaruvoLogMailBoxDialog(CTaruvoLogImportSheet& sheet);
  void OnSetActive() override;
  bool Validate() override;
  QListWidget* List() const { return m_list; }
  void CheckAll(bool checked);

 private:
  CTaruvoLogImportSheet& m_sheet;
  QListWidget* m_list;
};

class CIncludeTaruvoLogFileDialog : public CXWizardPage {
 public:
  static constexpr int kPageId = 2002;
  static constexpr int kInstructionId = 20021;
  static constexpr int kListId = 20022;
  static constexpr int kAddOneId = 20023;
  static constexpr int kAddManyId = 20024;
  static constexpr int kRemoveId = 20025;
  explicit CIncludeTaruvoLogFileDialog(CTaruvoLogImportSheet& sheet);
  void OnSetActive() override;
  bool Validate() override;
  QListWidget* List() const { return m_list; }
  QLabel* Instruction() const { return m_instruction; }
  // The file dialog's answer: one file, or several.
  void AddFiles(bool multiple);
  void RemoveSelected();

 private:
  CTaruvoLogImportSheet& m_sheet;
  QLabel* m_instruction;
  QListWidget* m_list;
  QPushButton* m_remove;
};

class CTaruvoLogImportSheet : public CXWizardSheet {
 public:
  CTaruvoLogImportSheet(CTaruvoLogImporter& importer, QWidget* parent);

  CTaruvoLogImporter& Importer() { return m_importer; }
  // Switches between the folder pages and the file page.
  void UseFolderMethod(bool folder);

  // The folder browser and the file-open dialog (multiple: several names;
  // the filter and start folder as the mode wants); tests replace them.
  std::function<std::optional<std::filesystem::path>()> browse;
  std::function<std::vector<std::filesystem::path>(bool multiple)> chooseFiles;

  CIncludeTaruvoLogMethodDialog* MethodPage() const { return m_method; }
  CIncludeTaruvoLogFolderDialog* FolderPage() const { return m_folder; }
  CIncludeTaruvoLogMailBoxDialog* MailBoxPage() const { return m_mailBox; }
  CIncludeTaruvoLogFileDialog* FilePage() const { return m_file; }

 private:
  CTaruvoLogImporter& m_importer;
  CIncludeTaruvoLogMethodDialog* m_method;
  CIncludeTaruvoLogFolderDialog* m_folder;
  CIncludeTaruvoLogMailBoxDialog* m_mailBox;
  CIncludeTaruvoLogFileDialog* m_file;
};

// After Finish: the chosen mailboxes copied (the main window waits), their
// messages shown, then the new rooms' caches checked with the cache dialog;
// cachePhaseCompleted is called when that check runs to its end.
void ImportChosenTaruvoLogs(CTaruvoLogImporter& importer, QWidget* mainWindow,
                            const std::function<void()>& cachePhaseCompleted = {});

// The whole command: the wizard, run modally, then the import.
void RunTaruvoLogImport(const MigrationServices& services, QWidget* parent);

}  // namespace taruvo
