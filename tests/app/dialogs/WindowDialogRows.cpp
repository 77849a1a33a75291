// The walk's dialogs of the windows (the mail window, the control center,
// output) and of the settings.
#include <QWidget>

#include "appcore/mailboxtree/SelectorNode.h"
#include "appcore/settings/CToolBarCustomizeData.h"
#include "appcore/settings/SettingsFile.h"
#include "foundation/settings/AppSettings.h"
#include "options/CSelectAccountDialog.h"
#include "options/autopilot/AutoPilotSettingsSheet.h"
#include "options/controlcenter/CEnableTreeDialog.h"
#include "options/controlcenter/ControlCenterSettingsSheet.h"
#include "options/editor/EditorSettingsSheet.h"
#include "options/fonts/CCheckColorsDialog.h"
#include "options/fonts/CResetColorDialog.h"
#include "options/mailwindow/CIncludeIndicatorDialog.h"
#include "options/mailwindow/MailWindowSettingsSheet.h"
#include "options/other/COptionRecoverPointDialog.h"
#include "options/other/OtherSettingsSheet.h"
#include "options/sending/SendingSettingsSheet.h"
#include "options/toolbar/CToolBarDialog.h"
#include "tests/app/dialogs/DialogRows.h"
#include "tests/options/SheetInputs.h"
#include "tests/support/TestPaths.h"
#include "ui/articles/CDetectDupDialog.h"
#include "ui/articles/CMoveArticlesDialog.h"
#include "ui/articles/CSelectMarkedArticleDialog.h"
#include "ui/attachments/CFileOpenWarningDialog.h"
#include "ui/controlcenter/CRenameFolderOrRoomDialog.h"
#include "ui/controlcenter/CTCCPropertySheet.h"
#include "ui/controlcenter/SelectorTreeDialogs.h"
#include "ui/output/COTFFormatDialog.h"
#include "ui/output/COutEmlProgressDialog.h"
#include "ui/output/COutEmlWizard.h"
#include "ui/output/COverrideConfirmDialog.h"

namespace taruvo::test {

namespace {

// The settings sheets' inputs, the keyring among them installed as the
// program's while a sheet shows.
struct InstalledSheetInputs : SheetInputs {
  // Runs after the base is constructed, so secrets already exists when it is installed. The call
  // returns the store that was current, which is kept for the destructor.
  SecretStore* previous = SetCurrentSecretStore(&secrets);
  // A derived destructor runs before the base's members are destroyed, so the earlier store is
  // current again before secrets goes. Without this the program would keep a pointer to a dead
  // store.
  ~InstalledSheetInputs() { SetCurrentSecretStore(previous); }
};

// Gives back no text whatever the name is. The new-node wizard and the rename dialog both take it
// as their name callback.
std::optional<std::u16string> AnyName(std::u16string_view) { return std::nullopt; }

// A tree of a folder and two mailboxes, as the mailbox page's wizards place
// a new node in it.
std::unique_ptr<SelectorNode> SmallTree() {
  // The nameless root gets the folder 仕事, holding mailbox 2, as its child 0 and mailbox 3 as its
  // child 1. LookAtNewNodeWizard picks its node by that position, so a change of order here
  // changes what it moves.
  auto root = SelectorNode::MakeFolder(u"", true);
  auto folder = SelectorNode::MakeFolder(u"仕事", true);
  folder->children.push_back(SelectorNode::MakeMailbox(2, u"見積"));
  // The folder is null after this move, so its own mailbox is added first.
  root->children.push_back(std::move(folder));
  root->children.push_back(SelectorNode::MakeMailbox(3, u"友人"));
  return root;
}

// Two rows share this function. With mailbox true it looks at one dialog, the new mailbox's; with
// false at two, the new folder's and then the one asking for a place to move to.
void LookAtNewNodeWizard(const DialogLook& look, bool mailbox) {
  const std::unique_ptr<SelectorNode> root = SmallTree();
  const std::unique_ptr<SelectorTreeDialogs> dialogs = MakeQtSelectorTreeDialogs(nullptr);
  // The lambda captures locals by reference, so the question has to be over before this function
  // returns. Its answer is discarded.
  LookAtModal([&] { (void)dialogs->AskNewNode(mailbox, *root, {}, AnyName); }, look);
  if (!mailbox) {
    // The node to move is a plain pointer into the tree that root owns: child 1, the mailbox 友人.
    LookAtModal([&] { (void)dialogs->AskMovePlace(*root, {root->children[1].get()}); }, look);
  }
}

// The EML output wizard with mails to write, and without any.
void LookAtEmlWizard(const DialogLook& look) {
  // Two turns: 3 MIME mails with 1 non-MIME mail, then 0 with 1. The second job is therefore not
  // empty altogether, only without MIME mails.
  for (const uint32_t exportable : {3u, 0u}) {
    // Made anew in each turn, so nothing the wizard leaves in the first job reaches the second.
    EMLOUTPUTJOB job;
    job.mimeCount = exportable;
    job.nonMimeCount = 1;
    LookAtModal([&] { (void)RunEmlOutputWizard(job, nullptr); }, look);
  }
}

// Takes the dialog through a phase to its result before the look, so the result is what is seen.
// The dialog has no parent and lives on the stack, so it is gone on return.
void LookAtDuplicateDetection(const DialogLook& look) {
  CDetectDupDialog dialog(u"受信メールボックス", nullptr);
  dialog.show();
  dialog.StartPhase(1, 10);
  dialog.ShowResult(3);
  ShowAndLook(dialog, look);
}

// The settings are reset before the dialog is constructed on them, and they outlive it.
void LookAtColourCheck(const DialogLook& look) {
  AppSettings settings;
  ResetSettings(settings);
  // The callback offers no customize data. Its return type is written out because a bare nullptr
  // would be deduced as std::nullptr_t and not as a pointer to the data.
  CCheckColorsDialog dialog(settings, []() -> const CTBrowserCustomizeData* { return nullptr; }, FontPageOpeners{});
  ShowAndLook(dialog, look);
}

// Looks at two dialogs in turn, the second one taken from the first.
void LookAtToolBar(const DialogLook& look) {
  CToolBarCustomizeData layout;
  CToolBarDialog dialog(layout);
  ShowAndLook(dialog, look);
  // This align dialog is obtained from the tool bar dialog, which must still be in scope. The
  // CToolBarAlignDialog row constructs one on its own.
  ShowAndLook(dialog.AlignDialog(), look);
}

}  // namespace

// Each row makes its own inputs when it runs, so no settings or key store carry over from one to
// the next. The SelectorTreeDialogs and COutEmlWizard rows carry a source path and function names,
// since their dialogs are opened by calls.
std::vector<DialogRow> WindowDialogRows() {
  return {
      {"CDetectDupDialog", LookAtDuplicateDetection},
      {"CMoveArticlesDialog",
       [](const DialogLook& look) {
         Look<CMoveArticlesDialog>(look, std::vector<std::u16string>{u"仕事", u"友人"});
       }},
      {"CSelectMarkedArticleDialog", [](const DialogLook& look) { Look<CSelectMarkedArticleDialog>(look); }},
      {"CFileOpenWarningDialog", [](const DialogLook& look) { Look<CFileOpenWarningDialog>(look); }},
      {"CRenameFolderOrRoomDialog", [](const DialogLook& look) { Look<CRenameFolderOrRoomDialog>(look, u"友人", AnyName); }},
      {"CTCCPropertySheet",
       [](const DialogLook& look) {
         // Declared ahead of the look and reset first, as in LookAtColourCheck, so the sheet has
         // settings that outlast it.
         AppSettings settings;
         ResetSettings(settings);
         Look<CTCCPropertySheet>(look, settings, nullptr);
       }},
      {"ui/controlcenter/SelectorTreeDialogs.cpp AskNewNode mailbox",
       [](const DialogLook& look) { LookAtNewNodeWizard(look, true); }},
      {"ui/controlcenter/SelectorTreeDialogs.cpp AskNewNode folder, AskMovePlace",
       [](const DialogLook& look) { LookAtNewNodeWizard(look, false); }},
      {"COTFFormatDialog", [](const DialogLook& look) { Look<COTFFormatDialog>(look, 0, 2, nullptr); }},
      {"COutEmlProgressDialog",
       [](const DialogLook& look) {
         // Only the MIME count is set; the other members stay as the job initialises them.
         EMLOUTPUTJOB job;
         job.mimeCount = 3;
         Look<COutEmlProgressDialog>(look, job, nullptr);
       }},
      {"ui/output/COutEmlWizard.cpp RunEmlOutputWizard", LookAtEmlWizard},
      {"COverrideConfirmDialog", [](const DialogLook& look) { Look<COverrideConfirmDialog>(look); }},
      {"AutoPilotSettingsSheet",
       [](const DialogLook& look) {
         // Declared before the look, so its key store is installed when the sheet is constructed
         // and taken out after the sheet is done with. The sheet is also passed that same store
         // directly.
         InstalledSheetInputs in;
         Look<AutoPilotSettingsSheet>(look, in.settings, in.dir.Path(), in.entries, in.secrets, [] {});
       }},
      {"SendingSettingsSheet",
       [](const DialogLook& look) {
         InstalledSheetInputs in;
         Look<SendingSettingsSheet>(look, in.settings, in.dir.Path());
       }},
      {"MailWindowSettingsSheet",
       [](const DialogLook& look) {
         InstalledSheetInputs in;
         // The key list is dereferenced, so the inputs must have created it. The two line-start
         // and line-end values come from the settings, apart from the customize data.
         Look<MailWindowSettingsSheet>(look, in.customize, *in.browseKeys, in.settings.MesEditBadForBegin,
                                       in.settings.MesEditBadForEnd, nullptr, in.dir.Path());
       }},
      {"ControlCenterSettingsSheet",
       [](const DialogLook& look) {
         InstalledSheetInputs in;
         Look<ControlCenterSettingsSheet>(look, in.settings, in.dir.Path());
       }},
      {"OtherSettingsSheet",
       [](const DialogLook& look) {
         InstalledSheetInputs in;
         // Takes the inputs' folders where the other sheets here take the temporary folder's path,
         // and a default set of hooks.
         Look<OtherSettingsSheet>(look, in.settings, in.folders, COptionOtherOtherDialog::Hooks{});
       }},
      {"EditorSettingsSheet",
       [](const DialogLook& look) {
         InstalledSheetInputs in;
         // As with the browse keys above, the editor's key list must exist before it is
         // dereferenced.
         Look<EditorSettingsSheet>(look, in.settings, *in.editorKeys, nullptr, in.dir.Path());
       }},
      {"CCheckColorsDialog", LookAtColourCheck},
      {"CResetColorDialog", [](const DialogLook& look) { Look<CResetColorDialog>(look); }},
      {"CEnableTreeDialog", [](const DialogLook& look) { Look<CEnableTreeDialog>(look, 1); }},
      {"CIncludeIndicatorDialog",
       [](const DialogLook& look) {
         // A named vector, so it is still there after the look even if the dialog works on it by
         // reference.
         std::vector<std::u16string> indicators{u">", u"|"};
         Look<CIncludeIndicatorDialog>(look, indicators);
       }},
      {"COptionRecoverPointDialog", [](const DialogLook& look) { Look<COptionRecoverPointDialog>(look, 1, 3); }},
      {"CSelectAccountDialog",
       [](const DialogLook& look) {
         // The temporary list lives to the end of the full expression, which covers the whole call
         // of Look.
         Look<CSelectAccountDialog>(look, std::vector<std::u16string>{u"yamada@example.jp", u"tanaka@example.com"});
       }},
      {"CToolBarDialog", LookAtToolBar},
      {"CToolBarAlignDialog", [](const DialogLook& look) { Look<CToolBarAlignDialog>(look); }},
  };
}

}  // namespace taruvo::test
