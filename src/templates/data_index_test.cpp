/*
 * Tests ReadDataIndex on temporary files: which lines become entries, with what text and in what
 * order, how a missing file is reported, and that a file written in another letter case is still
 * found.
 */
#include "templates/data_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "temp_folder.h"

namespace quorvel {
namespace {

using testing::TempFolder;

// Renders each entry as "[key][value]" so that spaces, empty values and stray CRs show plainly
// when a comparison fails.
std::vector<std::string> Flatten(const std::vector<TemplateField>& entries) {
  std::vector<std::string> pairs;
  for (const TemplateField& entry : entries)
    pairs.push_back("[" + entry.key + "][" + entry.value + "]");
  return pairs;
}

TEST(ReadDataIndex, ReadsEntryLinesInFileOrder) {
  const struct {
    const char* name;
    const char* text;
    std::vector<std::string> entries;
  } cases[] = {
      {"spaces belong to key and value", "Title = x\r\n", {"[Title ][ x]"}},
      {"leading equals skipped", "=x\r\nk=v\r\n", {"[k][v]"}},
      {"value keeps later equals and colons", "a=b=c:d\r\n", {"[a][b=c:d]"}},
      {"duplicates kept in order", "a=1\r\na=2\n", {"[a][1]", "[a][2]"}},
      {"description and junk skipped", "@Description:x\r\n\r\n' note\r\nk=\r\n", {"[k][]"}},
      {"description holding an equals sign",
       "@Description:a=b\r\nk=v",
       {"[@Description:a][b]", "[k][v]"}},
      {"first line may be an entry", "Title=@filetitle\r\n", {"[Title][@filetitle]"}},
      {"lone CR stays in the value", "k=v\r", {"[k][v\r]"}},
      {"no entries", "@Description:\r\n", {}},
      {"empty file", "", {}},
  };
  TempFolder folder;
  for (const auto& c : cases) {
    // Every case writes to the same name, t.dat, so each one reads only its own text.
    const std::string path = folder.Write("t.dat", c.text);
    const Result<std::vector<TemplateField>> entries = ReadDataIndex(path);
    ASSERT_TRUE(entries.ok()) << c.name << ": " << entries.error().Message();
    // The expectations show a CR is dropped only when an LF follows it: "k=v\r\n" gives "v", but
    // "k=v\r" keeps the CR in the value.
    EXPECT_EQ(Flatten(*entries), c.entries) << c.name;
  }
}

TEST(ReadDataIndex, ReportsAMissingFile) {
  TempFolder folder;
  const Result<std::vector<TemplateField>> missing = ReadDataIndex(folder / "missing.dat");
  ASSERT_FALSE(missing.ok());
  // The act and path go in `what`, and `why` holds only the reason passed up from the file layer.
  EXPECT_EQ(missing.error().what, "cannot read the data index " + folder / "missing.dat");
  // The reason alone, without the act and path a second time.
  EXPECT_EQ(missing.error().why, "No such file or directory");

  // Found without regard to letter case, as every lookup of the engine.
  folder.Write("Base.DAT", "k=v\r\n");
  // The file was written as "Base.DAT" and is asked for as "base.dat".
  const Result<std::vector<TemplateField>> found = ReadDataIndex(folder / "base.dat");
  ASSERT_TRUE(found.ok()) << found.error().Message();
  EXPECT_EQ(Flatten(*found), std::vector<std::string>{"[k][v]"});
}

}  // namespace
}  // namespace quorvel
