// Dial-up through NetworkManager against a fake nmcli on the test's own
// folder (a script that records its argument vectors and answers as nmcli
// does): a line already up is reused, a dial with its password on a pipe and
// its user name on the profile for this activation, the state texts,
// failures, a stop and a hanging nmcli ended in time, the hang-up of the
// line dialled or found up, the system's own dialling, the LAN check, and a
// system without nmcli. No real dial-up line is used.
#include "appcore/dialup/NmcliDialUp.h"
#include "appcore/dialup/NmcliNetworkState.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

// Answers: FOLDER/active (show --active), FOLDER/type (connection.type; a
// missing file exits 10), FOLDER/up-status, FOLDER/up-errors, FOLDER/up-sleep,
// FOLDER/general (the general state), FOLDER/devices (the device list).
// A take-down takes a moment, as the real one does, and only then writes
// FOLDER/taken-down: a call cut short leaves no such file.
constexpr char kFakeNmcli[] = R"SH(#!/bin/sh
here=$(dirname "$0")
printf '%s|' "$@" >>"$here/calls"; printf '\n' >>"$here/calls"
case "$*" in
  *"--active"*) cat "$here/active" 2>/dev/null; exit 0 ;;
  *"connection.type"*) [ -f "$here/type" ] || { echo "Error: no such connection profile." >&2; exit 10; }
                       cat "$here/type"; exit 0 ;;
  *"connection up"*)
    case "$*" in *passwd-file*) cat /dev/fd/3 >"$here/secret" ;; esac
    [ -f "$here/up-sleep" ] && sleep "$(cat "$here/up-sleep")"
    [ -f "$here/up-errors" ] && cat "$here/up-errors" >&2
    exit "$(cat "$here/up-status" 2>/dev/null || echo 0)" ;;
  *"connection down"*) sleep 0.3; printf '%s\n' "$4" >>"$here/taken-down"; exit 0 ;;
  *"connection modify"*) exit 0 ;;
  *"STATE general"*) cat "$here/general" 2>/dev/null; exit 0 ;;
  *"device status"*) cat "$here/devices" 2>/dev/null; exit 0 ;;
  *"networking on"*) exit 0 ;;
esac
exit 2
)SH";

struct FakeNmcli {
  test::TempDir dir;
  std::vector<std::u16string> states;
  std::atomic<bool> stop{false};

  FakeNmcli() {
    std::ofstream(dir / "nmcli") << kFakeNmcli;
    ::chmod((dir / "nmcli").c_str(), 0755);
  }
  void Answer(const char* file, const std::string& text) { std::ofstream(dir / file) << text; }
  std::string Read(const char* file) const {
    std::ifstream in(dir / file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  NmcliDialUp Make(std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    return NmcliDialUp(NmcliDialUp::Options{(dir / "nmcli").string(), limit,
                                            [this](const std::u16string& text) { states.push_back(text); }});
  }
};

// The access keeps a line found up (HoldRAS) by not hanging up; when it
// does hang up, that line goes down too.
TEST(NmcliDialUp, ALineAlreadyUpIsReusedWithoutDiallingAndAHangUpTakesItDown) {
  FakeNmcli nm;
  nm.Answer("active", "Wired connection 1:802-3-ethernet\nMobile\\: Home:gsm\n");
  NmcliDialUp line = nm.Make();
  std::u16string text;
  bool reused = false;
  ASSERT_TRUE(line.Dial(u"Office", u"", u"pw", nm.stop, text, reused));
  EXPECT_TRUE(reused);
  EXPECT_EQ(nm.Read("calls"), "-t|-f|NAME,TYPE|connection|show|--active|\n") << "nothing dialled";
  EXPECT_TRUE(nm.states.empty());
  line.HangUp();
  EXPECT_EQ(nm.Read("taken-down"), "Mobile: Home\n");
  EXPECT_EQ(nm.states, std::vector<std::u16string>{u"ダイヤルアップ接続を切断しました。"});
}

TEST(NmcliDialUp, DialsWithThePasswordOnAPipeAndHangsUpWhatItBroughtUp) {
  FakeNmcli nm;
  nm.Answer("active", "Wired connection 1:802-3-ethernet\n");
  nm.Answer("type", "gsm\n");
  NmcliDialUp line = nm.Make();
  std::u16string text;
  bool reused = true;
  ASSERT_TRUE(line.Dial(u"Office; rm -rf ~", u"user", u"s3cret", nm.stop, text, reused));
  EXPECT_FALSE(reused);
  EXPECT_EQ(text, u"ダイヤルアップ接続を完了しました。");
  EXPECT_EQ(nm.Read("secret"), "gsm.password:s3cret\n");
  const std::string calls = nm.Read("calls");
  EXPECT_NE(calls.find("|connection|up|id|Office; rm -rf ~|passwd-file|/dev/fd/3|"), std::string::npos) << calls;
  EXPECT_EQ(calls.find("s3cret"), std::string::npos) << "the password is in no argument";
  const size_t userAt = calls.find("connection|modify|--temporary|id|Office; rm -rf ~|gsm.username|user|\n");
  EXPECT_NE(userAt, std::string::npos) << "the user name for this activation only";
  EXPECT_LT(userAt, calls.find("|connection|up|")) << calls;
  line.HangUp();
  line.HangUp();
  EXPECT_NE(nm.Read("calls").find("connection|down|id|Office; rm -rf ~|\n"), std::string::npos);
  EXPECT_EQ(nm.states, (std::vector<std::u16string>{u"ダイヤル中...", u"ダイヤルアップ接続を完了しました。",
                                                    u"ダイヤルアップ接続を切断しました。"}));
}

TEST(NmcliDialUp, FailuresSayWhyAndLeaveNothingToHangUp) {
  struct Case {
    const char* name;
    bool profile;
    int status;
    const char* errors;
    std::u16string text;
  };
  const Case cases[] = {
      {"no such profile", false, 0, "", u"ダイヤルアップ接続に失敗しました。ダイヤルアップ接続の設定が見つかりません。(10)"},
      {"secrets refused", true, 4, "Error: Connection activation failed: Secrets were required, but not provided.",
       u"ダイヤルアップ接続に失敗しました。ユーザ名またはパスワードに誤りがあります。(4)"},
      {"some other failure", true, 4, "Error: Connection activation failed: modem busy.", u"ダイヤルアップ接続に失敗しました。(4)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeNmcli nm;
    if (c.profile) nm.Answer("type", "pppoe\n");
    nm.Answer("up-status", std::to_string(c.status));
    nm.Answer("up-errors", c.errors);
    NmcliDialUp line = nm.Make();
    std::u16string text;
    bool reused = false;
    EXPECT_FALSE(line.Dial(u"Office", u"", u"", nm.stop, text, reused));
    EXPECT_EQ(text, c.text);
    line.HangUp();
    EXPECT_EQ(nm.Read("calls").find("down"), std::string::npos) << "nothing was brought up";
  }
}

TEST(NmcliDialUp, AStopOrAHangingNmcliEndsTheDialInTime) {
  {
    FakeNmcli nm;
    nm.Answer("type", "gsm\n");
    nm.Answer("up-sleep", "30");
    NmcliDialUp line = nm.Make();
    // Stopped once the dial itself runs (the calls before it may be slow under load).
    std::thread stopper([&nm] {
      for (int i = 0; i < 600 && nm.Read("calls").find("connection|up|") == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      nm.stop = true;
    });
    const auto started = std::chrono::steady_clock::now();
    std::u16string text;
    bool reused = false;
    EXPECT_FALSE(line.Dial(u"Office", u"", u"", nm.stop, text, reused));
    stopper.join();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(28)) << "not the 30 s of the dial";
    EXPECT_EQ(nm.Read("taken-down"), "Office\n") << "what the stopped call began is taken down, to its end";
  }
  {
    FakeNmcli nm;
    nm.Answer("type", "gsm\n");
    nm.Answer("up-sleep", "30");
    // A limit well above what the quick calls before the dial take on a
    // loaded machine, and well below the dial's 30 s.
    NmcliDialUp line = nm.Make(std::chrono::seconds(10));
    std::u16string text;
    bool reused = false;
    EXPECT_FALSE(line.Dial(u"Office", u"", u"", nm.stop, text, reused));
    EXPECT_EQ(text, u"ダイヤルアップ接続に失敗しました。応答がありません。(3)");
  }
}

// A profile kind without a user name, or none given, changes no profile.
TEST(NmcliDialUp, AUserNameGoesOnlyWhereTheProfileHoldsOne) {
  for (const auto& [type, user] : {std::pair{"bluetooth", u"user"}, {"pppoe", u""}}) {
    SCOPED_TRACE(type);
    FakeNmcli nm;
    nm.Answer("type", std::string(type) + "\n");
    NmcliDialUp line = nm.Make();
    std::u16string text;
    bool reused = false;
    ASSERT_TRUE(line.Dial(u"Office", user, u"", nm.stop, text, reused));
    EXPECT_EQ(nm.Read("calls").find("modify"), std::string::npos);
  }
}

// The system's own dialling: networking is switched on only while
// NetworkManager reports no connection.
TEST(NmcliDialUp, TheSystemsOwnDialSwitchesNetworkingOnOnlyWithoutAConnection) {
  for (const auto& [state, on] : {std::pair{"connected", false}, {"connected (site only)", false},
                                  {"disconnected", true}, {"asleep", true}}) {
    SCOPED_TRACE(state);
    FakeNmcli nm;
    nm.Answer("general", std::string(state) + "\n");
    NmcliDialUp line = nm.Make();
    line.AutoDial();
    EXPECT_EQ(nm.Read("calls").find("networking|on|") != std::string::npos, on) << nm.Read("calls");
  }
}

// A LAN is up when an ethernet or wifi device is connected; a modem's line,
// a device being set up or no NetworkManager is none.
TEST(NmcliNetworkState, AWiredOrWirelessDeviceConnectedIsALan) {
  const struct {
    const char* name;
    const char* devices;
    bool lan;
  } kCases[] = {
      {"wired", "loopback:unmanaged\nethernet:connected\n", true},
      {"wireless set up elsewhere", "wifi:connected (externally)\n", true},
      {"a modem only", "gsm:connected\nethernet:unavailable\n", false},
      {"connecting", "wifi:connecting (getting IP configuration)\n", false},
      {"nothing", "", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    FakeNmcli nm;
    nm.Answer("devices", c.devices);
    EXPECT_EQ(NmcliNetworkState((nm.dir / "nmcli").string()).LanConnected(), c.lan);
    EXPECT_EQ(nm.Read("calls"), "-t|-f|TYPE,STATE|device|status|\n");
  }
  test::TempDir empty;
  EXPECT_FALSE(NmcliNetworkState((empty / "nmcli").string()).LanConnected());
}

TEST(NmcliDialUp, WithoutNmcliItIsNotAvailable) {
  test::TempDir dir;
  NmcliDialUp line(NmcliDialUp::Options{(dir / "nmcli").string(), std::chrono::seconds(1), {}});
  EXPECT_FALSE(line.Available());
  std::atomic<bool> stop{false};
  std::u16string text;
  bool reused = false;
  EXPECT_FALSE(line.Dial(u"Office", u"", u"", stop, text, reused));
  EXPECT_EQ(text, kDialUpNotAvailableText);
}

}  // namespace
}  // namespace taruvo
