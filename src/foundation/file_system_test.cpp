/*
 * Tests the lookup rules of file_system.h against a real temporary tree: ResolveExisting,
 * FolderExists, FileSize, the caching FileLookup, reading, writing, copying, removing, MakePath,
 * IsWritableFolder and SplitLines. The fixture builds the same small site before each test, and
 * tests add their own files through temp_. Expected paths are built with Path(), so results are
 * compared as full paths. CurrentFolder changes the process's working folder, which every thread
 * shares, for the tests of relative paths and puts it back when it goes out of scope.
 */
#include "foundation/file_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "temp_folder.h"

namespace quorvel {
namespace {

using quorvel::testing::NamesIn;
using quorvel::testing::TempFolder;

// Relative paths are looked up from the process's current folder.
class CurrentFolder final {
 public:
  // The old folder is saved before the change, so the destructor can return to it.
  explicit CurrentFolder(const std::string& folder) : saved_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  // Runs when the test body leaves its scope, including an early return from a failed ASSERT, so
  // later tests start in the old folder.
  ~CurrentFolder() { std::filesystem::current_path(saved_); }
  // Not copyable, so only one object restores the folder.
  CurrentFolder(const CurrentFolder&) = delete;
  CurrentFolder& operator=(const CurrentFolder&) = delete;

 private:
  std::filesystem::path saved_;
};

class FileSystemTest : public ::testing::Test {
 protected:
  // The tree holds a name with a literal '*' to show that an exact name beats a wildcard, an empty
  // "readme" with no extension, and a name of non-ASCII bytes.
  FileSystemTest() {
    temp_.Write("web/Docs/Index.htm", "<html>");
    temp_.Write("web/images/logo.gif", "GIF89a");
    temp_.Write("web/images/readme", "");
    temp_.Write("web/images/\xC3\xA4.gif", "u");
    temp_.Write("web/images/*.bmp", "literal star");
  }

  std::string Path(const std::string& relative) const { return temp_ / relative; }

  TempFolder temp_;
};

TEST_F(FileSystemTest, ResolveExistingTriesExactThenEachSegmentIgnoringCase) {
  struct Case {
    std::string path;
    std::optional<std::string> found;
  } cases[] = {
      {"web/Docs/Index.htm", "web/Docs/Index.htm"},
      {"WEB/docs/INDEX.HTM", "web/Docs/Index.htm"},
      {"web/Docs", "web/Docs"},
      {"web/DOCS", "web/Docs"},
      {"web/Docs/", std::nullopt},
      {"web/Docs/Index.htm/x", std::nullopt},
      {"web/Docs/Missing.htm", std::nullopt},
      {"web//Docs/Index.htm", "web//Docs/Index.htm"},
      {"web//DOCS/index.htm", "web/Docs/Index.htm"},
      {"web/./Docs/../Docs/Index.htm", "web/./Docs/../Docs/Index.htm"},
      // "." and ".." are applied before any segment is matched.
      {"web/./DOCS/../docs/index.htm", "web/Docs/Index.htm"},
      {"web/nowhere/../DOCS/index.htm", "web/Docs/Index.htm"},
      // Only the last segment takes wildcards; an exact name comes first.
      {"web/images/*.bmp", "web/images/*.bmp"},
      {"web/images/*.BMP", "web/images/*.bmp"},
      {"web/images/*.gif", "web/images/logo.gif"},
      {"web/images/l?go.*", "web/images/logo.gif"},
      {"web/images/?.gif", "web/images/\xC3\xA4.gif"},
      {"web/images/??.gif", std::nullopt},
      {"web/*/Index.htm", std::nullopt},
      {"web/images/readme.*", "web/images/readme"},
      {"web/Docs/*.*", "web/Docs/Index.htm"},
      {"web/Docs/*.txt", std::nullopt},
      // ASCII-only: a UTF-8 letter matches only itself.
      {"web/images/\xC3\x84.gif", std::nullopt},
  };
  for (const auto& c : cases) {
    // A case that expects nullopt stays nullopt rather than being joined onto the temporary
    // folder.
    const std::optional<std::string> expected =
        c.found ? std::optional<std::string>(Path(*c.found)) : std::nullopt;
    EXPECT_EQ(ResolveExisting(Path(c.path)), expected) << c.path;
  }
  // "/" ends in '/', so like the empty path it resolves to nothing.
  EXPECT_EQ(ResolveExisting(""), std::nullopt);
  EXPECT_EQ(ResolveExisting("/"), std::nullopt);
}

TEST_F(FileSystemTest, ResolveExistingMatchesEachSegmentOnceInSortedOrder) {
  // Two folders and two files differ only in letter case; in byte order the upper-case names come
  // first.
  temp_.Write("site/DOCS/other.htm", "");
  temp_.Write("site/docs/page.htm", "");
  temp_.Write("site/Page.HTM", "");
  temp_.Write("site/page.htm", "");
  // "Docs" is DOCS, the first match in sorted order; its sibling is not tried.
  EXPECT_EQ(ResolveExisting(Path("site/Docs/PAGE.htm")), std::nullopt);
  EXPECT_EQ(ResolveExisting(Path("site/docs/PAGE.htm")), Path("site/docs/page.htm"));
  EXPECT_EQ(ResolveExisting(Path("site/Docs/OTHER.htm")), Path("site/DOCS/other.htm"));
  // An exact name wins even where a case-blind sibling sorts before it.
  EXPECT_EQ(ResolveExisting(Path("site/page.htm")), Path("site/page.htm"));
  EXPECT_EQ(ResolveExisting(Path("site/Page.HTM")), Path("site/Page.HTM"));
}

// Without a single pass each repeat below doubled the work: these lookups
// took longer than any test may run.
TEST_F(FileSystemTest, LookupsCostOnePassWhateverTheFoldersHold) {
  // Both "x" and "X" exist, and "l" and "L" each link to maze itself, so every segment below has
  // two case-blind candidates.
  temp_.Write("maze/x/a.htm", "");
  temp_.Write("maze/X/b.htm", "");
  ASSERT_EQ(::symlink(".", Path("maze/l").c_str()), 0);
  ASSERT_EQ(::symlink(".", Path("maze/L").c_str()), 0);
  // After sixty repeats, climbing reads maze/x/../x/../... and looping reads maze/l/L/l/...;
  // trying both candidates at each segment would take about 2^60 steps.
  std::string climbing = Path("maze/");
  std::string looping = Path("maze/");
  for (int i = 0; i < 60; ++i) {
    climbing += "x/../";
    looping += i % 2 == 0 ? "l/" : "L/";
  }
  // One FileLookup is shared by the calls below, so its remembered listings and open folders are
  // used as well.
  FileLookup lookup;
  EXPECT_EQ(ResolveExisting(climbing + "nope/x"), std::nullopt);
  EXPECT_FALSE(FolderExists(climbing + "nope/"));
  EXPECT_EQ(lookup.Size(climbing + "NOPE"), std::nullopt);
  EXPECT_EQ(ResolveExisting(looping + "nope"), std::nullopt);
  EXPECT_EQ(lookup.Size(looping + "Nope/x.htm"), std::nullopt);
  // The links lead back to maze, not into x, so a.htm is not found there.
  EXPECT_EQ(ResolveExisting(looping + "A.HTM"), std::nullopt);
  // ".." is applied first, so climbing collapses to maze/; then X matches exactly and B.HTM
  // matches b.htm without regard to case.
  EXPECT_EQ(ResolveExisting(climbing + "X/B.HTM"), Path("maze/X/b.htm"));
}

// A FIFO would block the read for ever and a device never end it.
TEST_F(FileSystemTest, OnlyRegularFilesAreRead) {
  // A FIFO, a link to a device and a link to a regular file: only the last may be read.
  ASSERT_EQ(::mkfifo(Path("pipe.htm").c_str(), 0644), 0);
  ASSERT_EQ(::symlink("/dev/zero", Path("zero.htm").c_str()), 0);
  temp_.Write("real.htm", "x");
  ASSERT_EQ(::symlink("real.htm", Path("alias.htm").c_str()), 0);
  struct Case {
    const char* name;
    const char* error;
  } cases[] = {
      {"pipe.htm", "is not a regular file"},
      {"zero.htm", "is not a regular file"},
      {"web", "Is a directory"},
      {"alias.htm", nullptr},
  };
  for (const Case& c : cases) {
    const Result<std::string> contents = ReadFile(Path(c.name));
    EXPECT_EQ(contents.ok(), c.error == nullptr) << c.name;
    // The message is checked only when the failure was expected and happened; otherwise the ok()
    // check has already reported it.
    if (c.error != nullptr && !contents) {
      EXPECT_NE(contents.error().Message().find(c.error), std::string::npos)
          << contents.error().Message();
    }
  }
}

TEST_F(FileSystemTest, RelativePathsResolveFromTheCurrentFolder) {
  // Results stay relative to the working folder; they are not made absolute.
  CurrentFolder here(temp_.path());
  EXPECT_EQ(ResolveExisting("WEB/docs/index.htm"), "web/Docs/Index.htm");
  EXPECT_EQ(ResolveExisting("web/images/L*"), "web/images/logo.gif");
  EXPECT_EQ(ResolveExisting("Web"), "web");
  EXPECT_TRUE(FolderExists("WEB/DOCS"));
  // 6 is the length of the "GIF89a" the fixture wrote.
  EXPECT_EQ(FileSize("web/IMAGES/Logo.gif"), 6u);
}

TEST_F(FileSystemTest, ExistenceAndSize) {
  struct Case {
    std::string path;
    bool exists;
    bool folder;
    std::optional<std::uint64_t> size;
  } cases[] = {
      {"web/images/logo.gif", true, false, 6},    {"WEB/Images/LOGO.GIF", true, false, 6},
      {"web/images/readme", true, false, 0},      {"web/images", true, true, 0},
      {"web/IMAGES/", false, true, std::nullopt}, {"web/images/*.jp?", false, false, std::nullopt},
      {"web/images/l*", true, false, 6},          {"web/nothing", false, false, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FileExists(Path(c.path)), c.exists) << c.path;
    EXPECT_EQ(FolderExists(Path(c.path)), c.folder) << c.path;
    EXPECT_EQ(FileSize(Path(c.path)), c.size) << c.path;
    // A fresh FileLookup for each case, so no answer is carried over from an earlier one.
    FileLookup lookup;
    EXPECT_EQ(lookup.Resolve(Path(c.path)).has_value(), c.exists) << c.path;
    EXPECT_EQ(lookup.Size(Path(c.path)), c.size) << c.path;
  }
  // FolderExists accepts "/", although ResolveExisting rejects it.
  EXPECT_TRUE(FolderExists("/"));
  EXPECT_FALSE(FolderExists(""));
}

// Of several names that match without regard to case, every lookup takes
// the first in byte order, whether it remembers listings or not.
TEST_F(FileSystemTest, CaseBlindMatchesTakeTheFirstNameInByteOrder) {
  // Each file holds its own name. In byte order SAME.htm < Same.htm < same.htm < samf.htm, because
  // upper-case ASCII sorts before lower-case.
  for (const char* name : {"many/same.htm", "many/Same.htm", "many/SAME.htm", "many/samf.htm"}) {
    temp_.Write(name, name);
  }
  FileLookup lookup;
  for (const char* asked : {"many/sAME.HTM", "many/same.HTM", "many/SAMF.htm"}) {
    // Both asks ending in "HTM" have no exact match and three case-blind ones, so both take
    // SAME.htm; SAMF.htm matches only samf.htm.
    const std::string expected =
        std::string(asked).ends_with("HTM") ? Path("many/SAME.htm") : Path("many/samf.htm");
    EXPECT_EQ(ResolveExisting(Path(asked)), expected) << asked;
    EXPECT_EQ(lookup.Resolve(Path(asked)), expected) << asked;
  }
}

TEST_F(FileSystemTest, FileLookupRemembersListingsUntilForget) {
  FileLookup lookup;
  // This miss lists web/images before new.gif exists.
  EXPECT_EQ(lookup.Resolve(Path("web/images/NEW.gif")), std::nullopt);
  temp_.Write("web/images/new.gif", "12345");

  // An exact name is always seen; another letter case needs a fresh listing.
  EXPECT_EQ(lookup.Size(Path("web/images/new.gif")), 5u);
  // A case-blind lookup uses the stale listing, which lacks new.gif.
  EXPECT_EQ(lookup.Resolve(Path("web/images/NEW.gif")), std::nullopt);
  lookup.Forget();
  EXPECT_EQ(lookup.Resolve(Path("web/images/NEW.gif")), Path("web/images/new.gif"));

  // Sizes and open folders are remembered too, and forgotten with the rest:
  // a folder made after the first look is found.
  EXPECT_EQ(lookup.Size(Path("web/later/a.gif")), std::nullopt);
  temp_.Write("web/later/a.gif", "123");
  temp_.Write("web/images/new.gif", "1234567");
  lookup.Forget();
  EXPECT_EQ(lookup.Size(Path("web/later/a.gif")), 3u);
  // Without Forget, the size of 5 remembered by the earlier call would come back here instead of
  // 7.
  EXPECT_EQ(lookup.Size(Path("web/images/new.gif")), 7u);
}

// Once a miss has listed a folder, the listing answers for names it lacks;
// names it holds in any case, and wildcards, are still looked up.
TEST_F(FileSystemTest, FileLookupSizesAfterAMissInTheSameFolder) {
  temp_.Write("web/pics/Logo.GIF", "1234");
  temp_.Write("web/pics/a.gif", "12");
  // Twelve folders are more than the eight that open_folders_ holds.
  for (int i = 0; i < 12; ++i) temp_.Write("many/f" + std::to_string(i) + "/x.gif", "123");
  FileLookup lookup;
  // The first miss lists web/pics; the lookups after it use that listing.
  EXPECT_EQ(lookup.Size(Path("web/pics/none.gif")), std::nullopt);
  // No file is named exactly logo.gif, but the listing holds Logo.GIF, which matches without
  // regard to case.
  EXPECT_EQ(lookup.Size(Path("web/pics/logo.gif")), 4u);
  EXPECT_EQ(lookup.Size(Path("web/pics/a.gif")), 2u);
  // The '?' stands for the '.', so this wildcard finds a.gif.
  EXPECT_EQ(lookup.Size(Path("web/pics/a?gif")), 2u);
  EXPECT_EQ(lookup.Size(Path("web/pics/none.gif")), std::nullopt);
  // More folders than are kept open, twice over.
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 12; ++i) {
      const std::string folder = "many/f" + std::to_string(i) + "/";
      // X.gif differs in case from the real x.gif, so a case-blind match is needed; y.gif exists
      // in no case. The second round comes back to each folder after twelve others, more than the
      // eight open slots, have been used.
      EXPECT_EQ(lookup.Size(Path(folder + "X.gif")), 3u) << folder;
      EXPECT_EQ(lookup.Size(Path(folder + "y.gif")), std::nullopt) << folder;
    }
  }
}

TEST_F(FileSystemTest, ReadFileTellsFailureFromEmptyAndKeepsBytes) {
  // CRLF, a lone CR, LF and trailing non-ASCII bytes with no final line end: ReadFile must return
  // every byte as it is.
  temp_.Write("mixed.txt", "a\r\nb\rc\n\xC3\xA4");
  struct Case {
    std::string path;
    bool ok;
    std::string contents;
  } cases[] = {
      {"mixed.txt", true, "a\r\nb\rc\n\xC3\xA4"},
      {"MIXED.TXT", true, "a\r\nb\rc\n\xC3\xA4"},
      {"web/images/readme", true, ""},
      {"missing.txt", false, ""},
      {"web/images", false, ""},
      {"web/images/L*.gif", false, ""},
  };
  for (const auto& c : cases) {
    const Result<std::string> contents = ReadFile(Path(c.path));
    EXPECT_EQ(contents.ok(), c.ok) << c.path;
    if (contents) {
      EXPECT_EQ(*contents, c.contents) << c.path;
    }
    // ReadWholeFile gives "" both on failure and for an empty file, which is why ok() is checked
    // on its own.
    EXPECT_EQ(ReadWholeFile(Path(c.path)), c.contents) << c.path;
  }
}

TEST_F(FileSystemTest, WriteFileReplacesTheFileThatMatchesIgnoringCase) {
  // Rewrites the existing Index.htm through a path in another letter case.
  EXPECT_TRUE(WriteFile(Path("web/DOCS/index.HTM"), "new").ok());
  // The new file goes into the existing Docs folder; no WEB or docs folder is created, as the
  // listings below confirm.
  EXPECT_TRUE(WriteFile(Path("WEB/docs/Added.htm"), "added\r\n").ok());
  EXPECT_TRUE(WriteFile(Path("web/images/logo.gif"), "").ok());
  EXPECT_EQ(temp_.Read("web/Docs/Index.htm"), "new");
  EXPECT_EQ(temp_.Read("web/Docs/Added.htm"), "added\r\n");
  EXPECT_EQ(temp_.Read("web/images/logo.gif"), "");
  EXPECT_EQ(NamesIn(Path("web")), (std::vector<std::string>{"Docs", "images"}));
  EXPECT_EQ(NamesIn(Path("web/Docs")), (std::vector<std::string>{"Added.htm", "Index.htm"}));

  const Status refused = WriteFile(Path("nowhere/x.htm"), "x");
  ASSERT_FALSE(refused.ok());
  // The error names the path as given, with ENOENT from the missing parent.
  EXPECT_EQ(refused.error(), SystemError("cannot create", Path("nowhere/x.htm"), ENOENT));
}

TEST_F(FileSystemTest, CopyAndRemove) {
  // The source is found without regard to case; the target copy.gif is new.
  EXPECT_TRUE(CopyFile(Path("WEB/IMAGES/LOGO.GIF"), Path("web/Docs/copy.gif")).ok());
  // The target matches copy.gif without regard to case, so that file is replaced and no COPY.GIF
  // appears.
  EXPECT_TRUE(CopyFile(Path("web/Docs/Index.htm"), Path("web/docs/COPY.GIF")).ok());
  EXPECT_EQ(temp_.Read("web/Docs/copy.gif"), "<html>");
  EXPECT_EQ(NamesIn(Path("web/Docs")), (std::vector<std::string>{"Index.htm", "copy.gif"}));

  EXPECT_FALSE(CopyFile(Path("missing.gif"), Path("web/copy.gif")).ok());
  // A failed copy leaves no target behind.
  EXPECT_FALSE(FileExists(Path("web/copy.gif")));

  // Removal takes the exact name only: a file differing in case stays.
  EXPECT_TRUE(RemoveFile(Path("web/Docs/Copy.gif")).ok());
  EXPECT_TRUE(FileExists(Path("web/Docs/copy.gif")));
  EXPECT_TRUE(RemoveFile(Path("web/Docs/copy.gif")).ok());
  EXPECT_FALSE(FileExists(Path("web/Docs/copy.gif")));
  // Removing a file that is already gone, or whose folder is missing, still succeeds; removing a
  // folder fails.
  EXPECT_TRUE(RemoveFile(Path("web/Docs/copy.gif")).ok());
  EXPECT_TRUE(RemoveFile(Path("nowhere/copy.gif")).ok());
  EXPECT_FALSE(RemoveFile(Path("web/Docs")).ok());
}

TEST_F(FileSystemTest, MakePathCreatesMissingFoldersAndReusesOnesThatMatch) {
  // The upper-case WEB/docs reuses web/Docs; only new and deeper are created.
  EXPECT_TRUE(MakePath(Path("WEB/docs/new/deeper")).ok());
  EXPECT_TRUE(std::filesystem::is_directory(Path("web/Docs/new/deeper")));
  EXPECT_EQ(NamesIn(Path("web")), (std::vector<std::string>{"Docs", "images"}));

  // Running again with a trailing '/' succeeds and adds nothing.
  EXPECT_TRUE(MakePath(Path("web/Docs/new/deeper/")).ok());
  EXPECT_EQ(NamesIn(Path("web/Docs/new")), (std::vector<std::string>{"deeper"}));

  // A file in the way is reported, and left as it is.
  const Status blocked = MakePath(Path("web/images/logo.gif/sub"));
  EXPECT_FALSE(blocked.ok());
  EXPECT_NE(blocked.error().Message().find("logo.gif"), std::string::npos)
      << blocked.error().Message();
  EXPECT_TRUE(std::filesystem::is_regular_file(Path("web/images/logo.gif")));
}

TEST_F(FileSystemTest, MakePathMakesEveryFolderOfARelativePath) {
  CurrentFolder here(temp_.path());
  // A relative path with no existing first folder: top must be created as well.
  EXPECT_TRUE(MakePath("top/sub").ok());
  EXPECT_TRUE(std::filesystem::is_directory(Path("top/sub")));
  EXPECT_TRUE(MakePath("web/a/b").ok());
  EXPECT_TRUE(std::filesystem::is_directory(Path("web/a/b")));
}

TEST_F(FileSystemTest, IsWritableFolder) {
  struct Case {
    std::string folder;
    bool writable;
  } cases[] = {
      {temp_.path(), true},
      {Path("WEB/docs/"), true},
      {Path("missing"), false},
      {Path("web/images/logo.gif"), false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsWritableFolder(c.folder), c.writable) << c.folder;
  // The checks above leave nothing new in the folder they tried.
  EXPECT_EQ(NamesIn(Path("web/Docs")), (std::vector<std::string>{"Index.htm"}));

  // root ignores permission bits, so as root the folder would still be writable and the check
  // would fail.
  if (::geteuid() != 0) {
    ::chmod(Path("web/Docs").c_str(), 0555);
    EXPECT_FALSE(IsWritableFolder(Path("web/Docs")));
  }
}

TEST(SplitLines, EndsLinesAtLfWithTheCrBeforeItAsPartOfTheEnding) {
  using Lines = std::vector<std::pair<std::string, std::string>>;
  struct Case {
    std::string contents;
    Lines lines;
  } cases[] = {
      {"", {}},
      {"a", {{"a", ""}}},
      {"a\r\nb\n", {{"a", "\r\n"}, {"b", "\n"}}},
      {"a\rb\r\n", {{"a\rb", "\r\n"}}},
      {"\n\r\n\r", {{"", "\n"}, {"", "\r\n"}, {"\r", ""}}},
      {"a\r\r\n", {{"a\r", "\r\n"}}},
  };
  for (const auto& c : cases) {
    Lines got;
    for (const TextLine& line : SplitLines(c.contents)) {
      got.emplace_back(std::string(line.text), std::string(line.ending));
    }
    EXPECT_EQ(got, c.lines);
  }
}

}  // namespace
}  // namespace quorvel
