/*
 * Tests ExpandValue against a temporary tree with Templates, Data and site folders, a context for
 * the "news" template and the link "products/widget.htm". It covers literals, the simple
 * directives, where @include and @file look, what they refuse, where @file writes, and what @ask
 * passes to a recording prompts object.
 */
#include "templates/template_expansion.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "fakes.h"
#include "temp_folder.h"

namespace quorvel {
namespace {

using testing::RecordingPrompts;
using testing::TempFolder;

class TemplateExpansionTest : public ::testing::Test {
 protected:
  TemplateExpansionTest() { std::filesystem::create_directories(root_ / "site/products"); }

  std::string Expand(const std::string& value) {
    return ExpandValue(value, context_, store_, prompts_);
  }

  TempFolder root_;
  TemplateStore store_{root_ / "Templates", root_ / "Data"};
  RecordingPrompts prompts_;
  // The link is lower-cased like a real one, and the document folder ends in '/' as RepairContext
  // requires.
  RepairContext context_{"news", "products/widget.htm", root_ / "site/products/"};
};

TEST_F(TemplateExpansionTest, LiteralsStayAndSimpleDirectivesExpand) {
  const struct {
    const char* value;
    const char* expanded;
  } cases[] = {
      {"Hello", "Hello"},
      {"", ""},
      {"@", "@"},
      {"@other:x", "@other:x"},
      {"@Other:X", "@Other:X"},
      {"@include :body.htm", "@include :body.htm"},
      {" @generator", " @generator"},
      {"@generator", "Tavrolin Quorvel 98"},
      {"@GENERATOR:ignored", "Tavrolin Quorvel 98"},
      {"@filetitle", "Widget"},
  };
  // A value is a directive only when '@' is its first character and the name before the colon
  // matches exactly, spaces included. The name's case does not count, and an unused argument is
  // ignored.
  for (const auto& c : cases) EXPECT_EQ(Expand(c.value), c.expanded) << c.value;
  EXPECT_TRUE(prompts_.questions.empty());
}

TEST_F(TemplateExpansionTest, FileTitleCapitalisesTheLinkNameBeforeItsFirstDot) {
  const struct {
    const char* link;
    const char* title;
  } cases[] = {
      {"products/widget.htm", "Widget"},
      {"a/b/news.old.htm", "News"},
      {"Upper.htm", "Upper"},
      {"2024.htm", "2024"},
      {"dir\\page.htm", "Dir\\page"},
      {"readme", "*Internal error.*"},
      {"a/.hidden", "*Internal error.*"},
      {"folder.d/readme", "*Internal error.*"},
  };
  for (const auto& c : cases) {
    context_.link = c.link;
    // A title is the name before its first dot, with its first letter upper-cased. A name with no
    // dot, or one starting with a dot, gives the error marker, and a backslash is kept as part of
    // the name.
    EXPECT_EQ(Expand("@FileTitle"), c.title) << c.link;
  }
}

TEST_F(TemplateExpansionTest, IncludeSearchesTheTemplateThenTheDataFolder) {
  root_.Write("Templates/news/body.htm", "template body\r\n");
  root_.Write("Data/body.htm", "data body");
  root_.Write("Data/shared.htm", "shared");
  root_.Write("Templates/news/Parts/Intro.htm", "intro");
  const std::string outside = root_.Write("elsewhere/Note.txt", "note");

  // Body.htm exists in both folders, and the template's copy wins. Arguments are lower-cased, yet
  // "parts/intro.htm" still finds "Parts/Intro.htm".
  EXPECT_EQ(Expand("@Include:Body.htm"), "template body\r\n");
  EXPECT_EQ(Expand("@include:shared.htm"), "shared");
  EXPECT_EQ(Expand("@include:parts/intro.htm"), "intro");
  EXPECT_EQ(Expand("@include:Missing.HTM"), "*Can't include missing.htm.*");
  EXPECT_EQ(Expand("@include"), "*Can't include .*");
  EXPECT_EQ(MissingIncludeMarker("x.htm"), "*Can't include x.htm.*");
}

// Sources lie in the template's folder or the data folder, links followed;
// neither an absolute path, a climb out, a link out nor the current folder
// reaches anything else.
TEST_F(TemplateExpansionTest, IncludeAndFileSourcesStayInsideTheirFolders) {
  const std::string secret = root_.Write("elsewhere/note.txt", "note");
  root_.Write("Templates/news/.keep", "");
  root_.Write("Data/.keep", "");
  // One link in the template folder points at a file outside it, and another in Data points at a
  // folder outside it.
  ASSERT_EQ(::symlink(secret.c_str(), (root_ / "Templates/news/leak.txt").c_str()), 0);
  ASSERT_EQ(::symlink((root_ / "elsewhere").c_str(), (root_ / "Data/out").c_str()), 0);
  const struct {
    std::string argument;
    std::string included;
  } cases[] = {
      {secret, "*Internal error.*"},
      {"/etc/hostname", "*Internal error.*"},
      {"../../elsewhere/note.txt", "*Internal error.*"},
      {"leak.txt", "*Internal error.*"},
      {"out/note.txt", "*Internal error.*"},
  };
  // Each source, whether absolute, climbing out or reached through a link, is refused by both
  // directives with the error marker.
  for (const auto& c : cases) {
    EXPECT_EQ(Expand("@include:" + c.argument), c.included) << c.argument;
    EXPECT_EQ(Expand("@file:" + c.argument), "*Internal error.*") << c.argument;
  }
  EXPECT_EQ(root_.Read("site/products/leak.txt"), "<missing>");
  EXPECT_EQ(root_.Read("site/products/note.txt"), "<missing>");

  const std::string here = std::filesystem::current_path().string();
  // With note.txt in the current folder, @include still reports it missing and @file gives only
  // the name, copying nothing.
  std::filesystem::current_path(root_ / "elsewhere");
  EXPECT_EQ(Expand("@include:note.txt"), "*Can't include note.txt.*");
  EXPECT_EQ(Expand("@file:note.txt"), "note.txt");
  std::filesystem::current_path(here);
  EXPECT_EQ(root_.Read("site/products/note.txt"), "<missing>");
}

TEST_F(TemplateExpansionTest, FileNeverCopiesThroughALink) {
  root_.Write("Data/logo.gif", "GIF89a");
  const std::string victim = root_.Write("elsewhere/victim.txt", "precious");
  // The copy's destination is already a link to a file outside the site, so the write must be
  // refused and that file left as it was.
  ASSERT_EQ(::symlink(victim.c_str(), (root_ / "site/products/logo.gif").c_str()), 0);
  EXPECT_EQ(Expand("@file:logo.gif"), "*Internal error.*");
  EXPECT_EQ(root_.Read("elsewhere/victim.txt"), "precious");
}

TEST_F(TemplateExpansionTest, FileCopiesIntoTheDocumentFolderAndYieldsItsName) {
  root_.Write("Templates/news/logo.gif", "GIF89a template");
  root_.Write("Data/logo.gif", "GIF89a data");
  root_.Write("Data/img/dot.gif", "GIF89a dot");
  root_.Write("site/products/logo.gif", "an older and longer logo");

  // The template's logo wins over Data's and fully replaces the longer existing file. The result
  // is the lower-cased argument's file name.
  EXPECT_EQ(Expand("@file:Logo.GIF"), "logo.gif");
  EXPECT_EQ(root_.Read("site/products/logo.gif"), "GIF89a template");

  // A missing source is silent: the name stands, nothing is copied.
  EXPECT_EQ(Expand("@file:none.gif"), "none.gif");
  EXPECT_EQ(root_.Read("site/products/none.gif"), "<missing>");

  // Copies never create folders.
  EXPECT_EQ(Expand("@file:img/dot.gif"), "*Internal error.*");
  std::filesystem::create_directories(root_ / "site/products/img");
  EXPECT_EQ(Expand("@file:img/dot.gif"), "dot.gif");
  EXPECT_EQ(root_.Read("site/products/img/dot.gif"), "GIF89a dot");
}

TEST_F(TemplateExpansionTest, FileNeverCopiesOutsideTheDocumentFolder) {
  root_.Write("Data/logo.gif", "GIF89a");
  root_.Write("Data/img/.keep", "");
  root_.Write("site/products/img/.keep", "");
  const struct {
    std::string argument;
    std::string expanded;
  } cases[] = {
      {"../logo.gif", "*Internal error.*"},
      {"img/../../logo.gif", "*Internal error.*"},
      {root_ / "Data/logo.gif", "*Internal error.*"},
      {"img/../logo.gif", "logo.gif"},
  };
  // Only "img/../logo.gif" stays inside, and it lands on the document folder's own logo.gif.
  for (const auto& c : cases) EXPECT_EQ(Expand("@file:" + c.argument), c.expanded) << c.argument;
  EXPECT_EQ(root_.Read("site/logo.gif"), "<missing>");
  EXPECT_EQ(root_.Read("site/products/logo.gif"), "GIF89a");
}

TEST_F(TemplateExpansionTest, AskShowsTheLowerCasedPromptAndCancelGivesNothing) {
  prompts_.answers = {"Jane Roe"};
  EXPECT_EQ(Expand("@ask:Who is the Author?"), "Jane Roe");
  // Only one answer is supplied, so the second question expands to an empty value. The recorded
  // questions carry the window title and the lower-cased prompt.
  EXPECT_EQ(Expand("@ASK:Enter the page title"), "");
  EXPECT_EQ(
      prompts_.questions,
      (std::vector<std::string>{"AutoRepair System - products/widget.htm | who is the author?",
                                "AutoRepair System - products/widget.htm | enter the page title"}));
}

}  // namespace
}  // namespace quorvel
