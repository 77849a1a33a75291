// Every settings sheet (and the account and mailbox property sheets) on a
// 1024×768 screen, offscreen: opened as the program opens it, it is as
// large as its largest page, so that on every page every control is shown
// whole without a scroll bar, and the sheet lies wholly on the screen.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <functional>
#include <memory>

#include "appcore/customize/CDefaultFolderData.h"
#include "appcore/customize/CTBrowserCustomizeData.h"
#include "appcore/datafiles/CTBKCustomizeList.h"
#include "appcore/dialup/NmcliDialUpEntries.h"
#include "appcore/settings/SettingsFile.h"
#include "editor/CTediKeyCustomizeList.h"
#include "foundation/settings/AppSettings.h"
#include "foundation/ui/ScreenFit.h"
#include "options/autopilot/AutoPilotSettingsSheet.h"
#include "options/controlcenter/ControlCenterSettingsSheet.h"
#include "options/editor/EditorSettingsSheet.h"
#include "options/mailwindow/MailWindowSettingsSheet.h"
#include "options/other/OtherSettingsSheet.h"
#include "options/sending/SendingSettingsSheet.h"
#include "platform/services/SecretStore.h"
#include "transfer/accounts/CAccountData.h"
#include "transfer/ui/CAccountPropertySheet.h"
#include "ui/controlcenter/CTCCPropertySheet.h"
#include "tests/options/SheetInputs.h"
#include "tests/support/TestPaths.h"
#include "tests/support/ui/QtWait.h"

namespace taruvo::test {
namespace {

// The page's controls lie whole inside the part of the sheet that shows it.
void ExpectControlsShown(const QWidget& sheet, const QWidget& page) {
  const QRect sheetRect = sheet.rect();
  for (const QWidget* control : page.findChildren<QWidget*>()) {
    if (!control->isVisible() || control->isWindow()) continue;
    // The parts of a combo box are sized by the box.
    if (qobject_cast<const QComboBox*>(control->parentWidget()) != nullptr) continue;
    const QRect rect(control->mapTo(&sheet, QPoint(0, 0)), control->size());
    EXPECT_TRUE(sheetRect.contains(rect)) << control->metaObject()->className() << " "
                                          << control->objectName().toStdString();
    const QSize least = control->minimumSizeHint();
    EXPECT_GE(control->height(), least.height()) << control->metaObject()->className() << " "
                                                 << control->objectName().toStdString();
  }
}

// Neither scroll bar of the view that holds the page is shown.
void ExpectNoScrollBar(const QWidget& page) {
  for (const QWidget* up = page.parentWidget(); up != nullptr; up = up->parentWidget()) {
    if (const auto* view = qobject_cast<const QAbstractScrollArea*>(up)) {
      EXPECT_FALSE(view->verticalScrollBar()->isVisible()) << page.objectName().toStdString();
      EXPECT_FALSE(view->horizontalScrollBar()->isVisible()) << page.objectName().toStdString();
      return;
    }
  }
}

void ExpectOnTheScreen(const QWidget& sheet) {
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_TRUE(area.contains(sheet.frameGeometry())) << sheet.width() << "x" << sheet.height();
}

// A settings sheet: opened, then every page brought in front and checked.
void CheckPropertySheet(PropertySheet& sheet) {
  sheet.show();
  ASSERT_TRUE(WaitUntil([&] { return sheet.isVisible(); }));
  ExpectOnTheScreen(sheet);
  for (int index = 0; index < sheet.PageCount(); ++index) {
    SCOPED_TRACE(index);
    sheet.Tabs().setCurrentIndex(index);
    PropertyPage& page = *sheet.Page(index);
    ASSERT_TRUE(WaitUntil([&] { return page.isVisible(); }));
    ExpectNoScrollBar(page);
    ExpectControlsShown(sheet, page);
  }
  EXPECT_EQ(sheet.size(), sheet.size().expandedTo(sheet.minimumSizeHint()));
}

// The program keeps every window it shows on the screen.
struct KeepOnScreen {
  std::unique_ptr<QObject> filter{KeepWindowsOnScreen(*qobject_cast<QApplication*>(QCoreApplication::instance()))};
};

TEST(SheetsFitTheScreen, TheScreenIs1024By768) {
  EXPECT_EQ(QGuiApplication::primaryScreen()->availableGeometry().size(), QSize(1024, 768));
}

TEST(SheetsFitTheScreen, EverySettingsSheetShowsEveryPageWhole) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<PropertySheet>(SheetInputs&)> open;
  };
  const Case kCases[] = {
      {"オートパイロット設定",
       [](SheetInputs& in) {
         return std::make_unique<AutoPilotSettingsSheet>(in.settings, in.dir.Path(), in.entries, in.secrets,
                                                         [] {});
       }},
      {"メール送信設定",
       [](SheetInputs& in) { return std::make_unique<SendingSettingsSheet>(in.settings, in.dir.Path()); }},
      {"メールウィンドウ設定",
       [](SheetInputs& in) {
         return std::make_unique<MailWindowSettingsSheet>(in.customize, *in.browseKeys, in.settings.MesEditBadForBegin,
                                                          in.settings.MesEditBadForEnd, nullptr, in.dir.Path());
       }},
      {"コントロールセンター設定",
       [](SheetInputs& in) { return std::make_unique<ControlCenterSettingsSheet>(in.settings, in.dir.Path()); }},
      {"その他の設定",
       [](SheetInputs& in) {
         return std::make_unique<OtherSettingsSheet>(in.settings, in.folders, COptionOtherOtherDialog::Hooks{});
       }},
  };
  const KeepOnScreen fitting;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SheetInputs inputs;
    SecretStore* previous = SetCurrentSecretStore(&inputs.secrets);
    const std::unique_ptr<PropertySheet> sheet = c.open(inputs);
    CheckPropertySheet(*sheet);
    SetCurrentSecretStore(previous);
  }
}

// A sheet that keeps its pages in a tab widget of its own; `only`, a page
// the sheet opened at, checks that page alone.
void CheckTabbedSheet(QDialog& sheet, int only = -1) {
  sheet.show();
  ASSERT_TRUE(WaitUntil([&] { return sheet.isVisible(); }));
  ExpectOnTheScreen(sheet);
  auto* tabs = sheet.findChild<QTabWidget*>();
  ASSERT_NE(tabs, nullptr);
  for (int index = 0; index < tabs->count(); ++index) {
    if (only >= 0 && index != only) continue;
    SCOPED_TRACE(index);
    tabs->setCurrentIndex(index);
    QWidget& page = *tabs->widget(index);
    ASSERT_TRUE(WaitUntil([&] { return page.isVisible(); }));
    ExpectNoScrollBar(page);
    ExpectControlsShown(sheet, page);
  }
}

TEST(SheetsFitTheScreen, TheTabbedSheetsShowEveryPageWhole) {
  const KeepOnScreen fitting;
  SheetInputs inputs;
  {
    SCOPED_TRACE("内蔵エディタ設定");
    EditorSettingsSheet sheet(inputs.settings, *inputs.editorKeys, nullptr, inputs.dir.Path());
    CheckTabbedSheet(sheet);
  }
  // A new account's first page refuses to be left empty: each page is
  // opened as the sheet's first.
  for (int page = 0; page < 2; ++page) {
    SCOPED_TRACE("アカウントのプロパティ");
    CAccountData account;
    CAccountPropertySheet::Options options;
    options.firstPage = page;
    CAccountPropertySheet sheet(account, options);
    CheckTabbedSheet(sheet, page);
  }
  {
    SCOPED_TRACE("メールボックスのプロパティ");
    CTCCPropertySheet sheet(inputs.settings, nullptr);
    CheckTabbedSheet(sheet);
  }
}

}  // namespace
}  // namespace taruvo::test
