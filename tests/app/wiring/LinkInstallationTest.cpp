// The links as the program installs them: an address in a compose window's
// editor (clicked, or its link menu's "メール送信" and "Rid'o Zed") reaches
// the same launcher as the reading pane's links, and nothing is left
// installed once the run's installation ends.
#include "app/wiring/LinkInstallation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/wiring/Installation.h"
#include "editor/EditorSettings.h"
#include "editor/ui/CLurEditView.h"
#include "editor/ui/MailAddressActions.h"
#include "ui/hypertext/LinkActions.h"

namespace taruvo {
namespace {

struct RecordedLinkLauncher final : LinkLauncher {
  std::vector<std::u16string> sendDialogs;
  std::vector<std::vector<std::u16string>> whosWho;
  void OpenWithShell(std::u16string_view) override {}
  void OpenSendDialog(const MailtoDraft& draft) override { sendDialogs.push_back(draft.address); }
  void OpenWhosWho(const std::vector<std::u16string>& entries) override { whosWho.push_back(entries); }
};

TEST(LinkInstallation, ComposeAddressLinksOpenTheSendDialogAndTheAddressBook) {
  RecordedLinkLauncher launcher;
  LinkMailAddressActions addressLinks;
  const EditorSettings settings = EditorSettings::Defaults();
  CLurEditView editor(settings, nullptr);
  {
    Installation installed;
    InstallLinks(installed, launcher, addressLinks);
    EXPECT_EQ(&CurrentLinkLauncher(), &launcher);
    editor.Host().OpenLink(u"friend@example.jp", 0);
    editor.Host().OpenLink(u"mailto:who@example.jp", 1);
    editor.Host().OpenLink(u"friend@example.jp", 2);
    EXPECT_EQ(launcher.sendDialogs, (std::vector<std::u16string>{u"friend@example.jp", u"who@example.jp"}));
    EXPECT_EQ(launcher.whosWho, (std::vector<std::vector<std::u16string>>{{u"friend@example.jp\b"}}));
  }
  EXPECT_EQ(FindMailAddressActions(), nullptr);
  EXPECT_NE(&CurrentLinkLauncher(), &launcher);
  editor.Host().OpenLink(u"late@example.jp", 1);
  EXPECT_EQ(launcher.sendDialogs.size(), 2u) << "nothing reaches the launcher after the run";
}

}  // namespace
}  // namespace taruvo
