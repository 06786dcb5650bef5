/*
 * Tests ReplaceDocument in a temporary folder: writing through newly made folders, and refusing
 * documents outside the site, unreadable sources, links that lead out and folders in the way. Also
 * tests OpenDocument with a recording shell that keeps each request it gets.
 */
#include "templates/document_commands.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "fakes.h"
#include "temp_folder.h"

namespace quorvel {
namespace {

using testing::RecordingShell;
using testing::TempFolder;

TEST(ReplaceDocument, CopiesTheTextWithOneMoreLineEndMakingTheFolders) {
  TempFolder root;
  // Text with a line end, text without one and empty text each get exactly one CR LF appended.
  for (const char* text : {"<p>copy</p>\r\n", "no line end", ""}) {
    const std::string source = root.Write("chosen.htm", text);
    const Status replaced = ReplaceDocument(source, root / "site/sub/dir/new.htm", root / "site");
    ASSERT_TRUE(replaced.ok()) << replaced.error().Message();
    EXPECT_EQ(root.Read("site/sub/dir/new.htm"), std::string(text) + "\r\n");
  }
}

TEST(ReplaceDocument, RefusesAndSaysWhyWithNothingWritten) {
  TempFolder root;
  const std::string source = root.Write("chosen.htm", "text");
  const std::string site = root / "site";
  // A folder with the document's name passes every check and makes only the final write fail.
  std::filesystem::create_directories(root / "site/taken.htm");
  TempFolder outside;
  // A link inside the site leads to a second temporary folder, and making folders through it must
  // fail.
  ASSERT_EQ(::symlink(outside.path().c_str(), (root / "site/out").c_str()), 0);
  const struct {
    const char* label;
    std::string source;
    std::string document;
    std::string message;
  } cases[] = {
      {"outside", source, root / "x.htm",
       "cannot write " + root / "x.htm" + ": it lies outside " + site},
      {"climbs out", source, root / "site/a/../../x.htm",
       "cannot write " + root / "site/a/../../x.htm" + ": it lies outside " + site},
      {"unreadable source", root / "site", root / "site/new/x.htm", "cannot read " + root / "site"},
      {"through a link", source, root / "site/out/x.htm",
       "cannot make the folder " + root / "site/out/"},
      {"a folder in the way", source, root / "site/taken.htm",
       "cannot write " + root / "site/taken.htm"},
  };
  for (const auto& c : cases) {
    const Status replaced = ReplaceDocument(c.source, c.document, site);
    ASSERT_FALSE(replaced.ok()) << c.label;
    // Only the start of the message is compared, since the reason after it comes from the file
    // layer.
    EXPECT_TRUE(replaced.error().Message().starts_with(c.message)) << replaced.error().Message();
  }
  // No refusal leaves anything behind: nothing outside the site, no folder for the unreadable
  // source, and nothing in the folder the link leads to.
  EXPECT_FALSE(std::filesystem::exists(root / "x.htm"));
  EXPECT_FALSE(std::filesystem::exists(root / "site/new"));
  EXPECT_TRUE(std::filesystem::is_empty(outside.path()));
}

TEST(OpenDocument, OpensTheRealNameInItsFolderOrSaysWhyNot) {
  TempFolder root;
  root.Write("site/Docs/Intro.htm", "<p>intro</p>");
  RecordingShell shell;
  // The document is asked for in lower case. The shell must get the name as it is on disk, with
  // its folder ending in '/'.
  ASSERT_TRUE(OpenDocument(shell, "myeditor", root / "site/docs/intro.htm").ok());
  ASSERT_EQ(shell.opened.size(), 1u);
  EXPECT_EQ(shell.opened[0].program, "myeditor");
  EXPECT_EQ(shell.opened[0].argument, root / "site/Docs/Intro.htm");
  EXPECT_EQ(shell.opened[0].working_folder, root / "site/Docs/");

  const Status missing = OpenDocument(shell, "myeditor", root / "site/gone.htm");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().Message(),
            "cannot open " + root / "site/gone.htm" + ": it does not exist");
  // A blank editor name counts as unset, and neither failure reaches the shell.
  const Status no_editor = OpenDocument(shell, " ", root / "site/Docs/Intro.htm");
  ASSERT_FALSE(no_editor.ok());
  EXPECT_EQ(no_editor.error().why, "no editor is set");
  EXPECT_EQ(shell.opened.size(), 1u);
}

}  // namespace
}  // namespace quorvel
