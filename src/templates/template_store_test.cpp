#include "templates/template_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "temp_folder.h"

namespace quorvel {
namespace {

using testing::TempFolder;

TEST(Colons, SplitAtTheFirstColon) {
  const struct {
    const char* text;
    const char* before;
    const char* after;
  } cases[] = {
      {"@include:body.htm", "@include", "body.htm"},
      {"@ask:a: b", "@ask", "a: b"},
      {"@generator", "@generator", ""},
      {":x", "", "x"},
      {"x:", "x", ""},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BeforeColon(c.text), c.before) << c.text;
    EXPECT_EQ(AfterColon(c.text), c.after) << c.text;
  }
}

TEST(TemplateStore, NamesTheFilesOfATemplate) {
  TempFolder root;
  const TemplateStore store(root / "Templates", root / "Data");
  EXPECT_EQ(store.templates_folder(), root / "Templates/");
  EXPECT_EQ(store.data_folder(), root / "Data/");
  EXPECT_EQ(store.FolderPath("news"), root / "Templates/news/");
  EXPECT_EQ(store.PagePath("news"), root / "Templates/news/news.voz");
  EXPECT_EQ(store.IndexPath("news"), root / "Templates/news/news.dat");

  const TemplateStore slashed(root / "Templates/", root / "Data/");
  EXPECT_EQ(slashed.PagePath("base"), root / "Templates/base/base.voz");
}

TEST(TemplateStore, ListsTemplateFoldersInFileSystemOrder) {
  TempFolder root;
  EXPECT_TRUE(TemplateStore(root / "Templates", root / "Data").List().empty());

  for (const char* name : {"base", "news", "Product Sheet", "zeta"}) {
    std::filesystem::create_directories(root / ("Templates/" + std::string(name)));
  }
  root.Write("Templates/readme.txt", "not a template");
  std::vector<std::string> expected;
  for (const auto& entry : std::filesystem::directory_iterator(root / "Templates")) {
    if (entry.is_directory()) expected.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(expected.size(), 4U);
  EXPECT_EQ(TemplateStore(root / "Templates", root / "Data").List(), expected);
}

TEST(TemplateStore, DescriptionComesFromTheFirstLine) {
  const struct {
    const char* index;
    const char* description;
  } cases[] = {
      {"@Description:Sheet for a product\r\nTitle=x\r\n", "Sheet for a product"},
      {"@Description:\r\n", ""},
      {"@DESCRIPTION : text\r\n", " text"},
      {"  @description:x: y", "x: y"},
      {"@Description:a=b\n", "a=b"},
      {"@Description:x\r", "x\r"},
      {"Title=x\r\n@Description:late\r\n", "[No Description]"},
      {"@Descriptions:x\r\n", "[No Description]"},
      {"", "[No Description]"},
  };
  TempFolder root;
  const TemplateStore store(root / "Templates", root / "Data");
  for (const auto& c : cases) {
    root.Write("Templates/t/t.dat", c.index);
    EXPECT_EQ(store.Description("t"), c.description) << c.index;
  }
  EXPECT_EQ(store.Description("T"), "[No Description]") << "found without regard to case";
  EXPECT_EQ(store.Description("missing"), "");
}

}  // namespace
}  // namespace quorvel
