// The header viewer: the decoded header in its edit control, the first
// placement, the shared placement "HVW" after closing (and through
// SETTING.DAT), and closing every viewer at exit.
#include "ui/reading/CHeaderViewerWnd.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>

#include "appcore/settings/SettingsFile.h"
#include "foundation/settings/AppSettings.h"
#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

// Installs a freshly reset AppSettings for one test and removes it at the end. Viewers write their
// placement through the installed pointer, so the scope must outlive the viewers the test opens.
struct HeaderViewerSettingsScope {
  AppSettings settings;
  HeaderViewerSettingsScope() {
    ResetSettings(settings);
    CHeaderViewerWnd::InstallSettings(&settings);
  }
  ~HeaderViewerSettingsScope() {
    // Closing stores the placement in the installed settings, so it comes before the pointer is
    // set to null.
    CloseAllHeaderViewers();
    CHeaderViewerWnd::InstallSettings(nullptr);
  }
};

TEST(CHeaderViewerWnd, ShowsTheDecodedHeader) {
  HeaderViewerSettingsScope vs;
  // The test never deletes the viewer; the scope's destructor closes it.
  auto* viewer = new CHeaderViewerWnd;
  ASSERT_TRUE(viewer->Create());
  // The second string is built with its length: nine characters, the escape byte and four more
  // make 14.
  viewer->SetHeaderLines({"Subject: \x1b$B7oL>\x1b(B", std::string("X-Evil: a\x1b[2Jb", 14)});
  EXPECT_EQ(viewer->windowTitle(), QStringLiteral("ヘッダ"));
  EXPECT_EQ(viewer->findChild<QPlainTextEdit*>(QStringLiteral("100")), &viewer->Edit());
  EXPECT_TRUE(viewer->Edit().isReadOnly());
  // The escape byte appears as the four visible characters \x1B, and the last line ends with a
  // newline too.
  EXPECT_EQ(viewer->Edit().toPlainText(), QStringLiteral("Subject: 件名\nX-Evil: a\\x1B[2Jb\n"));
}

TEST(CHeaderViewerWnd, ThePlacementIsSharedAndSurvivesTheSettingsFile) {
  HeaderViewerSettingsScope vs;
  ASSERT_FALSE(vs.settings.HVW.valid);
  auto* first = new CHeaderViewerWnd;
  ASSERT_TRUE(first->Create());
  EXPECT_EQ(first->size(), QSize(400, 400)) << "the first viewer ever";
  auto* second = new CHeaderViewerWnd;
  ASSERT_TRUE(second->Create());
  first->resize(520, 310);
  second->resize(300, 200);
  // Each close overwrites the shared placement: second stores 300 by 200, then first stores 520 by
  // 310, which remains.
  second->close();
  first->close();
  ASSERT_TRUE(vs.settings.HVW.valid);
  EXPECT_EQ(vs.settings.HVW.right - vs.settings.HVW.left, 520) << "the last one closed counts";
  EXPECT_EQ(vs.settings.HVW.bottom - vs.settings.HVW.top, 310);
  EXPECT_EQ(vs.settings.HVW.maximized, 0);

  test::TempDir folder;
  ASSERT_TRUE(SaveSettings(vs.settings, folder.Path()));
  AppSettings read;
  const LoadSettingsResult result = LoadSettings(read, folder.Path());
  ASSERT_EQ(result.state, LoadSettingsResult::State::Loaded);
  EXPECT_EQ(read.HVW, vs.settings.HVW);

  // Takes its size from vs.settings, which is still installed, not from the copy just loaded.
  auto* again = new CHeaderViewerWnd;
  ASSERT_TRUE(again->Create());
  EXPECT_EQ(again->size(), QSize(520, 310)) << "a new viewer opens where the last one was";
}

TEST(CHeaderViewerWnd, ClosingAllDestroysEveryViewer) {
  HeaderViewerSettingsScope vs;
  for (int i = 0; i < 3; ++i) ASSERT_TRUE((new CHeaderViewerWnd)->Create());
  // Only the last viewer in the list is resized, so a stored width of 333 shows that its placement
  // was the one saved, without closing it.
  CHeaderViewerWnd::OpenViewers().back()->resize(333, 222);
  SaveHeaderViewerPlacement();
  EXPECT_EQ(vs.settings.HVW.right - vs.settings.HVW.left, 333);
  EXPECT_EQ(CHeaderViewerWnd::OpenViewers().size(), 3u);
  CloseAllHeaderViewers();
  EXPECT_TRUE(CHeaderViewerWnd::OpenViewers().empty());
  EXPECT_TRUE(vs.settings.HVW.valid);
}

}  // namespace
}  // namespace taruvo
