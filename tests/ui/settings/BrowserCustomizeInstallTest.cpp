// The customisation as the windows follow it: installing copies its fields
// into the mail-window, reading-pane and display settings; a change applied
// again reaches them; a browse-mode change goes to both sides; the latched
// attachment display does not change before the next start.
#include "ui/settings/BrowserCustomizeInstall.h"

#include <gtest/gtest.h>

#include <QColor>

#include "appcore/customize/CTBrowserCustomizeData.h"
#include "store/services/MailDisplaySettings.h"
#include "tests/support/ui/QtPrinters.h"
#include "ui/settings/MailWindowSettings.h"
#include "ui/settings/ReadingPaneSettings.h"

namespace taruvo::test {
namespace {

class BrowserCustomizeInstallTest : public ::testing::Test {
 protected:
  ~BrowserCustomizeInstallTest() override {
    (void)InstallBrowserCustomize(nullptr);
    SetMailWindowSettings(m_window);
    SetReadingPaneSettings(m_pane);
    SetMailDisplaySettings(m_display);
  }

  MailWindowSettings m_window = CurrentMailWindowSettings();
  ReadingPaneSettings m_pane = CurrentReadingPaneSettings();
  MailDisplaySettings m_display = CurrentMailDisplaySettings();
};

TEST_F(BrowserCustomizeInstallTest, TheWindowsFollowTheInstalledCustomisation) {
  CTBrowserCustomizeData data;
  data.ReadText(u"AttachedFiles2x=1\nArrayWidth=a 1e\nArrayTII=5 4\nColorTextBG=1,2,3\nViewHtml=2\n"
                u"HideEncodedText=0\nMailHeaderField=Subject\nShowMailHeader=1\nTextSpacing2=1.5\n"
                u"Included=#\nFlagsToPreserve=4\n");
  data.AfterLoad();
  EXPECT_EQ(InstallBrowserCustomize(&data), nullptr);
  EXPECT_EQ(InstalledBrowserCustomize(), &data);

  const MailWindowSettings& window = CurrentMailWindowSettings();
  EXPECT_TRUE(window.attachedFiles2x);
  EXPECT_EQ(window.columns.kinds, (std::vector<int32_t>{5, 4}));
  EXPECT_EQ(window.columns.widths, (std::vector<int32_t>{10, 30, 16, 16, 14, 0}));
  EXPECT_EQ(window.viewModeCurrent, kBrowseNew);
  EXPECT_EQ(window.accessBrowseMode, kBrowseNew);
  EXPECT_TRUE(window.convertAttachedHtmlFile);
  const ReadingPaneSettings& pane = CurrentReadingPaneSettings();
  EXPECT_EQ(pane.colorTextBG, qRgb(1, 2, 3));
  EXPECT_EQ(pane.TextSpacing(2), 1.5);
  EXPECT_EQ(pane.TextFont(2).Face(), u"ＭＳ Ｐゴシック");
  EXPECT_EQ(pane.included, std::vector<std::u16string>{u"#"});
  EXPECT_EQ(pane.textMaxCols, 160);
  const MailDisplaySettings& display = CurrentMailDisplaySettings();
  EXPECT_EQ(display.displayDecodeFlags, 2u | 32u | 64u);
  EXPECT_EQ(display.headerMode, kHeaderAll);
  EXPECT_EQ(display.headerFields, std::vector<std::string>{"Subject"});
  EXPECT_EQ(display.flagsToPreserve, 4u);

  // A change, applied, reaches what every window reads; the attachment
  // display stays as it was loaded.
  data.ViewHtml = 1;
  data.HideEncodedText = 1;
  data.AttachedFiles2x = 0;
  data.ZoomInit = 40;
  ApplyBrowserCustomize();
  EXPECT_EQ(CurrentMailDisplaySettings().displayDecodeFlags, 1u | 32u);
  EXPECT_EQ(CurrentMailWindowSettings().zoomInit, 40);
  EXPECT_TRUE(CurrentMailWindowSettings().attachedFiles2x);
}

TEST_F(BrowserCustomizeInstallTest, BrowseModeChangesTheCustomisationAndTheWindows) {
  CTBrowserCustomizeData data;
  (void)InstallBrowserCustomize(&data);
  EXPECT_FALSE(ChangeBrowseMode(kBrowseNew));
  ASSERT_TRUE(ChangeBrowseMode(kBrowseHeart));
  EXPECT_EQ(data.ViewModeCurrent, kBrowseHeart);
  EXPECT_EQ(data.ViewModePrev, kBrowseNew);
  EXPECT_EQ(CurrentMailWindowSettings().viewModeCurrent, kBrowseHeart);
  EXPECT_EQ(CurrentMailWindowSettings().viewModePrev, kBrowseNew);
}

// A pane made before the customisation is installed (at start-up, in a
// window opened early) paints quotes, links, hits and the selection as the
// customisation's defaults do once it is installed.
TEST_F(BrowserCustomizeInstallTest, TheFallbackPaintsAsTheDefaultCustomisation) {
  const ReadingPaneSettings fallback;
  CTBrowserCustomizeData defaults;
  (void)InstallBrowserCustomize(&defaults);
  const ReadingPaneSettings& installed = CurrentReadingPaneSettings();
  struct Case {
    const char* name;
    QRgb ReadingPaneSettings::*colour;
  };
  const Case kCases[] = {
      {"text", &ReadingPaneSettings::colorTextFG},
      {"background", &ReadingPaneSettings::colorTextBG},
      {"selection", &ReadingPaneSettings::colorTextHighLightFG},
      {"selection background", &ReadingPaneSettings::colorTextHighLightBG},
      {"quote", &ReadingPaneSettings::colorTextIncludedFG},
      {"quote background", &ReadingPaneSettings::colorTextIncludedBG},
      {"search hit", &ReadingPaneSettings::colorTextFoundFG},
      {"search hit background", &ReadingPaneSettings::colorTextFoundBG},
      {"link", &ReadingPaneSettings::colorTextClickableFG},
      {"link background", &ReadingPaneSettings::colorTextClickableBG},
      {"attachment", &ReadingPaneSettings::colorFileFG},
      {"attachment background", &ReadingPaneSettings::colorFileBG},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(QColor(fallback.*c.colour).name(), QColor(installed.*c.colour).name());
  }
  EXPECT_EQ(fallback.included, installed.included);
}

}  // namespace
}  // namespace taruvo::test
