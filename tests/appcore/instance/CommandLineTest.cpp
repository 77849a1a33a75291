/*
 * Feeds argument lists to ParseCommandLine and compares the options that come back. A bad argument
 * does not stop the parsing: it becomes a line in deferredMessage, and the arguments after it
 * still count. Some arguments change how the rest is read: -S with a mailto: URL takes all that
 * follows as text, -- turns what follows into folders, and an empty argument ends the parsing. The
 * last test covers the help and version switches and the texts printed for them.
 */
#include "appcore/instance/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace taruvo {
namespace {

// Plays the current folder: relative folders are joined to it, and it is the data folder when none
// is given.
const std::filesystem::path kHere = "/home/user/here";

CommandLineOptions Parse(std::vector<std::string> arguments) { return ParseCommandLine(arguments, kHere); }

// The report for one invalid argument. It ends in CR LF, so the reports for several arguments are
// simply joined in order.
std::u16string InvalidLine(std::u16string_view argument) {
  return std::u16string(kInvalidOptionLine) + std::u16string(argument) + u"\r\n";
}

TEST(CommandLineTest, AccessLettersArePinned) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    // The flags stand in the order T, M, R, C, U, Q. With -AMC the second and fourth of the
    // defaults turn false, which gives false, false, true, false, true, false.
    AccessOptions access;
    std::u16string deferred;
  };
  // Defaults: T off, M R C U on, Q off. C M R U turn off, T Q turn on.
  const Case cases[] = {
      {"defaults", {"-A"}, {false, true, true, true, true, false}, u""},
      {"AMC receives nothing, keeps new marks", {"-AMC"}, {false, false, true, false, true, false}, u""},
      {"AC only keeps the new marks", {"-AC"}, {false, true, true, false, true, false}, u""},
      {"AQT timer access that quits", {"-AQT"}, {true, true, true, true, true, true}, u""},
      {"AR and AU", {"-ARU"}, {false, true, false, true, false, false}, u""},
      {"lower case", {"-amcrutq"}, {true, false, false, false, false, true}, u""},
      {"A9 keeps defaults and reports", {"-A9"}, {false, true, true, true, true, false}, InvalidLine(u"-A9")},
      {"letters after a bad one still count", {"-A9M"}, {false, false, true, true, true, false}, InvalidLine(u"-A9M")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CommandLineOptions options = Parse(c.arguments);
    // Holds for the cases with a bad letter too: -A9 is reported, but the access is still
    // requested.
    EXPECT_TRUE(options.accessRequested);
    EXPECT_TRUE(options.accessPending);
    EXPECT_EQ(options.access, c.access);
    EXPECT_EQ(options.deferredMessage, c.deferred);
    EXPECT_FALSE(options.mailtoMode);
  }
}

TEST(CommandLineTest, FoldersAndSwitches) {
  const CommandLineOptions none = Parse({});
  EXPECT_EQ(none.dataFolder, kHere);
  EXPECT_FALSE(none.folderGiven);
  // folderGiven tells a folder named on the line from the fallback, which dataFolder alone cannot
  // do when both are the same path.
  EXPECT_TRUE(Parse({"x"}).folderGiven);
  EXPECT_FALSE(none.accessRequested);
  EXPECT_FALSE(none.noDefaultMailerQuestion);
  EXPECT_EQ(none.access, AccessOptions{});

  // Three folders are given and the last one holds: /first, then My Mail, then -dash, which counts
  // as a folder only because it follows --. The -n works in lower case, -X is accepted without a
  // report, and -Z and the single dash are reported in their order.
  const CommandLineOptions options = Parse({"/first", "-n", "My Mail", "-X", "-Z", "-", "--", "-dash"});
  EXPECT_EQ(options.dataFolder, std::filesystem::path("/home/user/here/-dash"));
  EXPECT_TRUE(options.noDefaultMailerQuestion);
  EXPECT_EQ(options.deferredMessage, InvalidLine(u"-Z") + InvalidLine(u"-"));

  EXPECT_EQ(Parse({"/abs/Mail Box"}).dataFolder, std::filesystem::path("/abs/Mail Box"));
  EXPECT_EQ(Parse({"rel"}).dataFolder, std::filesystem::path("/home/user/here/rel"));
  // An empty argument ends the parsing, as "" always did.
  EXPECT_EQ(Parse({"/a", "", "/b", "-A"}).dataFolder, std::filesystem::path("/a"));
  // The -A stands after the empty argument and is not read.
  EXPECT_FALSE(Parse({"/a", "", "/b", "-A"}).accessRequested);
  // The hidden switch of old is gone: it is an invalid option now.
  EXPECT_EQ(Parse({"-Hword"}).deferredMessage, InvalidLine(u"-Hword"));
}

TEST(CommandLineTest, MailtoTakesTheRestOfTheLine) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    bool mailtoMode;
    std::u16string text;
    std::filesystem::path folder;
    std::u16string deferred;
  };
  // The text is what follows mailto:, with blanks trimmed at both ends, tabs and the ideographic
  // space U+3000 included. After -S the remaining arguments are joined with single spaces, so /y
  // and -A become part of the text. A bare mailto: argument takes only itself, so a /d after it is
  // still a folder.
  const Case cases[] = {
      {"separate argument", {"/d", "-S", "mailto:a@b?subject=x"}, true, u"a@b?subject=x", "/d", u""},
      {"attached and any case", {"-sMAILTO:a@b"}, true, u"a@b", kHere, u""},
      {"blanks trimmed", {"-S", "mailto: \t a@b \u3000"}, true, u"a@b", kHere, u""},
      {"rest joined, slashes and switches kept", {"-S", "mailto:a@b?body=x", "/y", "-A"}, true,
       u"a@b?body=x /y -A", kHere, u""},
      {"bare mailto ignored", {"-S", "mailto:   "}, false, u"", kHere, u""},
      {"not a mailto URL", {"-S", "http://x"}, false, u"", kHere, InvalidLine(u"-S http://x")},
      {"nothing after -S", {"-S"}, false, u"", kHere, InvalidLine(u"-S")},
      {"UTF-8 argument", {"-S", "mailto:\xE5\xB1\xB1@x"}, true, u"山@x", kHere, u""},
      {"a bare mailto: argument is a request", {"/d", "mailto:a@b?subject=x"}, true, u"a@b?subject=x", "/d", u""},
      {"a bare one in any case, then a folder", {"MAILTO:a@b", "/d"}, true, u"a@b", "/d", u""},
      {"a bare empty one is no folder", {"mailto:"}, false, u"", kHere, u""},
      {"after -- it is a folder", {"--", "mailto:a@b"}, false, u"", kHere / "mailto:a@b", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CommandLineOptions options = Parse(c.arguments);
    EXPECT_EQ(options.mailtoMode, c.mailtoMode);
    EXPECT_EQ(options.mailtoText, c.text);
    EXPECT_EQ(options.dataFolder, c.folder);
    EXPECT_EQ(options.deferredMessage, c.deferred);
    // Matters most for the joined case, where -A is text and must not start an access.
    EXPECT_FALSE(options.accessRequested);
  }
}

TEST(CommandLineTest, HelpAndVersionAreAskedForAndPrinted) {
  struct Case { const char* name; std::vector<std::string> arguments; bool help, version; std::u16string deferred; };
  // Both switches can be set at once, and neither keeps the other arguments from being read. An
  // unknown long option is reported whole, as one invalid line.
  const Case kCases[] = {
      {"help", {"--help"}, true, false, u""},
      {"version among others", {"/d", "--version", "-A"}, false, true, u""},
      {"both", {"--version", "--help"}, true, true, u""},
      {"after -- a folder", {"--", "--help"}, false, false, u""},
      {"a misspelling is invalid", {"--hlep"}, false, false, InvalidLine(u"--hlep")},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const CommandLineOptions options = Parse(c.arguments);
    EXPECT_EQ(options.showHelp, c.help);
    EXPECT_EQ(options.showVersion, c.version);
    EXPECT_EQ(options.deferredMessage, c.deferred);
  }
  const std::string usage = CommandLineUsage("taruvo");
  EXPECT_TRUE(usage.starts_with("使い方: taruvo "));
  for (const char* option : {"-A[CMRUTQ]", "-S URL", "mailto:", "-N", "--help", "--version"}) {
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  }
  // The exact text with its line end is pinned, so a new version number has to be changed here
  // too.
  EXPECT_EQ(CommandLineVersion(), "taruvo 2.10\n");
}

}  // namespace
}  // namespace taruvo
