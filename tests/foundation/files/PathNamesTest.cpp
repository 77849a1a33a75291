/*
 * Pins down path handling on plain strings, with tables of inputs and expected results. A path is
 * cut at its last slash and then at the last dot after it; joining, trimming and prefix
 * replacement work on the same slash. The loops tag each row with SCOPED_TRACE, so a failure names
 * its row.
 */
#include "foundation/files/PathNames.h"

#include <gtest/gtest.h>

#include "platform/text/WideText.h"

namespace taruvo {
namespace {

// Trace messages are narrow text, so the UTF-16 paths are converted for them.
std::string Narrow(std::u16string_view text) { return Utf16ToUtf8(text); }

TEST(PathNames, SplitPath) {
  struct Case {
    std::u16string_view path;
    std::u16string_view folder;
    std::u16string_view name;
    std::u16string_view extension;
  };
  // The folder keeps its final slash and the extension its dot, so the three parts joined give
  // back the path in every row. A backslash is an ordinary character and stays inside the name.
  const Case kCases[] = {
      {u"/a.b/file", u"/a.b/", u"file", u""},
      {u"archive.tar.gz", u"", u"archive.tar", u".gz"},
      {u"/data/LOG/L0000012.IDX", u"/data/LOG/", u"L0000012", u".IDX"},
      {u"/data/", u"/data/", u"", u""},
      {u"/data/.hidden", u"/data/", u"", u".hidden"},
      {u"name.", u"", u"name", u"."},
      {u"a\\b.txt", u"", u"a\\b", u".txt"},
      {u"", u"", u"", u""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(Narrow(c.path));
    const PathParts parts = SplitPath(c.path);
    EXPECT_EQ(parts.folder, c.folder);
    EXPECT_EQ(parts.name, c.name);
    EXPECT_EQ(parts.extension, c.extension);
  }
}

TEST(PathNames, StripExtensionCutsOnlyInTheLastComponent) {
  struct Case {
    std::u16string_view path;
    std::u16string_view stripped;
  };
  // A name whose only dot comes first is all extension, so /data/.hidden is cut down to its
  // folder.
  const Case kCases[] = {
      {u"/a.b/file", u"/a.b/file"},
      {u"/a.b/file.txt", u"/a.b/file"},
      {u"archive.tar.gz", u"archive.tar"},
      {u"noext", u"noext"},
      {u"/data/.hidden", u"/data/"},
      {u"", u""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(Narrow(c.path));
    EXPECT_EQ(StripExtension(c.path), c.stripped);
  }
}

TEST(PathNames, TrailingSeparators) {
  struct Case {
    std::u16string_view path;
    std::u16string_view removed;  // RemoveTrailingBackslash
    std::u16string_view without;  // WithoutTrailingBackslash
  };
  // Both functions drop at most one slash, so /data// keeps one. They differ at the root: the
  // in-place form leaves / alone, while the returning form gives an empty string.
  const Case kCases[] = {
      {u"/", u"/", u""},
      {u"/data/", u"/data", u"/data"},
      {u"/data", u"/data", u"/data"},
      {u"/data//", u"/data/", u"/data/"},
      {u"", u"", u""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(Narrow(c.path));
    std::u16string path(c.path);
    RemoveTrailingBackslash(path);
    EXPECT_EQ(path, c.removed);
    EXPECT_EQ(WithoutTrailingBackslash(c.path), c.without);
  }
}

TEST(PathNames, CombinePathPutsExactlyOneSeparatorBetween) {
  struct Case {
    std::u16string_view folder;
    std::u16string_view name;
    std::u16string_view combined;
  };
  // Slashes on both sides of the joint collapse to one. An empty folder adds none, which keeps the
  // name relative, but an empty name still leaves the folder's slash.
  const Case kCases[] = {
      {u"/data", u"SETTING.DAT", u"/data/SETTING.DAT"},
      {u"/data/", u"SETTING.DAT", u"/data/SETTING.DAT"},
      {u"/data//", u"/LOG/L1.IDX", u"/data/LOG/L1.IDX"},
      {u"/", u"tmp", u"/tmp"},
      {u"", u"SETTING.DAT", u"SETTING.DAT"},
      {u"/data", u"", u"/data/"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(Narrow(c.folder) + " + " + Narrow(c.name));
    EXPECT_EQ(CombinePath(c.folder, c.name), c.combined);
  }
}

TEST(PathNames, ReplacePathPrefixRewritesEveryOccurrence) {
  struct Case {
    const char* name;
    std::u16string_view text;
    std::u16string_view oldFolder;
    std::u16string_view newFolder;
    std::u16string_view result;
  };
  // A match ignores letter case and needs a slash after it unless it is the whole text, so /older
  // and the final /old in "a /old" stay. The match takes that slash with it: in /old/old/a the
  // scan resumes at old/a, finds no leading slash there and gives /new/old/a.
  const Case kCases[] = {
      {"leading folder, other case", u"/home/u/old/LOG/1.DAT", u"/home/u/Old", u"/srv/New",
       u"/srv/New/LOG/1.DAT"},
      {"longer name is another folder", u"/home/u/Older/x", u"/home/u/Old", u"/srv/New", u"/home/u/Older/x"},
      {"whole text equals the old folder", u"/home/u/old", u"/home/u/Old", u"/srv/New", u"/srv/New"},
      {"trailing separators on both folders", u"/old/a", u"/old/", u"/new/", u"/new/a"},
      {"old folder in the middle", u"/x/old/a", u"/old", u"/new", u"/x/new/a"},
      {"each argument of a command line", u"\"/old/bin/ed\" -d /OLD/tmp /older/x /old/y", u"/old", u"/new",
       u"\"/new/bin/ed\" -d /new/tmp /older/x /new/y"},
      {"scan goes on after a replacement", u"/old/old/a", u"/old", u"/new", u"/new/old/a"},
      {"old folder without a following separator", u"a /old", u"/old", u"/new", u"a /old"},
      {"root as old folder, leading only", u"/a/b /c", u"/", u"/mnt/disk", u"/mnt/disk/a/b /c"},
      {"empty old folder changes nothing", u"/a/b", u"", u"/new", u"/a/b"},
      {"empty text", u"", u"/old", u"/new", u""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::u16string text(c.text);
    // The return value must report whether the text changed, which is derived here from the row's
    // input and result.
    EXPECT_EQ(ReplacePathPrefix(text, c.oldFolder, c.newFolder), c.text != c.result);
    EXPECT_EQ(text, c.result);
  }
}

}  // namespace
}  // namespace taruvo
