/*
 * Tests TemplateStore and the colon helpers with tables of cases in temporary folders. The Create
 * tests start from a fixture holding one template, a plain file named like one, and a page to
 * copy. After each refused or failed Create they check that the templates folder holds exactly
 * what the fixture made. FileSizeLimit lets a test make a write fail partway through Create so
 * that its undo path runs.
 */
#include "templates/template_store.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "temp_folder.h"

namespace quorvel {
namespace {

using testing::NamesIn;
using testing::TempFolder;

/// While it lives, no file may grow beyond `bytes`: writes past that fail
/// (even for root) instead of raising a signal.
class FileSizeLimit final {
 public:
  // The current limits are saved first and only the soft limit is lowered, so the destructor can
  // put it back.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
    // By default SIGXFSZ ends the process; while it is ignored, a write past the limit fails with
    // EFBIG instead.
    saved_handler_ = std::signal(SIGXFSZ, SIG_IGN);
  }
  // Restores the saved limit and handler, so checks made after the scope ends write freely again.
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, saved_handler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*saved_handler_)(int) = SIG_DFL;
};

// Only the first colon splits: "@ask:a: b" gives "@ask" and "a: b", and a text without a colon is
// all before it.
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

// Each path is a plain join onto the store's folders, so folders given with or without a final '/'
// lead to the same single slash.
TEST(TemplateStore, NamesTheFilesOfATemplate) {
  TempFolder root;
  const TemplateStore store(root / "Templates", root / "Data");
  EXPECT_EQ(store.templates_folder(), root / "Templates/");
  EXPECT_EQ(store.data_folder(), root / "Data/");
  EXPECT_EQ(store.FolderPath("news"), root / "Templates/news/");
  EXPECT_EQ(store.PagePath("news"), root / "Templates/news/news.voz");
  EXPECT_EQ(store.IndexPath("news"), root / "Templates/news/news.dat");

  // A folder that already ends in '/' gets no second one.
  const TemplateStore slashed(root / "Templates/", root / "Data/");
  EXPECT_EQ(slashed.PagePath("base"), root / "Templates/base/base.voz");
}

TEST(TemplateStore, ListsTemplateFoldersInFileSystemOrder) {
  TempFolder root;
  const Result<std::vector<std::string>> missing =
      TemplateStore(root / "Templates", root / "Data").List();
  ASSERT_FALSE(missing.ok());
  // The error names the folder as the store holds it, with its trailing slash.
  EXPECT_EQ(missing.error().what, "cannot list " + root / "Templates/");

  for (const char* name : {"base", "news", "Product Sheet", "zeta"}) {
    std::filesystem::create_directories(root / ("Templates/" + std::string(name)));
  }
  root.Write("Templates/readme.txt", "not a template");
  std::vector<std::string> expected;
  // The expected names come from a listing in the file system's own order, leaving out the file
  // readme.txt.
  for (const auto& entry : std::filesystem::directory_iterator(root / "Templates")) {
    if (entry.is_directory()) expected.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(expected.size(), 4U);
  const Result<std::vector<std::string>> listed =
      TemplateStore(root / "Templates", root / "Data").List();
  ASSERT_TRUE(listed.ok()) << listed.error().Message();
  EXPECT_EQ(*listed, expected);
}

// The cases follow Description's rules. A key is trimmed and lowered while the value keeps its
// leading blank. A CR without an LF stays in the value. A description on a later line, or a key
// like "@Descriptions", gives kNoDescription.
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
    // Every case overwrites the same t.dat, so each read sees only its own index.
    root.Write("Templates/t/t.dat", c.index);
    EXPECT_EQ(store.Description("t"), c.description) << c.index;
  }
  EXPECT_EQ(store.Description("T"), "[No Description]") << "found without regard to case";
  // A template without an index gives the empty text, unlike kNoDescription.
  EXPECT_EQ(store.Description("missing"), "");
}

class TemplateStoreCreate : public ::testing::Test {
 protected:
  // "note" is a file, not a folder, so List would not name it, yet Create must still refuse
  // "Note".
  TemplateStoreCreate() {
    root_.Write("Templates/news/news.dat", "@Description:News\r\n");
    root_.Write("Templates/note", "a file, not a template");
    page_ = root_.Write("site/index.htm", "<html>\r\n</html>\r\n");
  }
  std::vector<std::string> Templates() const { return NamesIn(root_ / "Templates"); }

  TempFolder root_;
  std::string page_;
  TemplateStore store_{root_ / "Templates", root_ / "Data"};
};

TEST_F(TemplateStoreCreate, MakesTheFolderACopyOfThePageAndAOneLineDataIndex) {
  // Line ends of every kind, a NUL and bytes that are no UTF-8 must survive.
  const char raw[] = "<p>a\r\nb\nc\rd\0e\xFF\xFE</p>";
  // sizeof raw - 1 drops only the closing NUL, keeping the one inside "d\0e" as part of the page.
  const std::string page_bytes(raw, sizeof raw - 1);
  const std::string page = root_.Write("site/odd.htm", page_bytes);
  const struct {
    std::string name;
    std::string description;
    std::string index;
  } cases[] = {
      {"product", "Sheet: size=10", "@Description:Sheet: size=10\r\n"},
      {"bare", "", "@Description:\r\n"},
  };
  for (const auto& c : cases) {
    const Status created = store_.Create({c.name, page, c.description});
    ASSERT_TRUE(created.ok()) << created.error().Message();
    // The new folder holds the page and the index and nothing else.
    EXPECT_EQ(NamesIn(root_ / ("Templates/" + c.name)),
              (std::vector<std::string>{c.name + ".dat", c.name + ".voz"}));
    EXPECT_EQ(root_.Read("Templates/" + c.name + "/" + c.name + ".voz"), page_bytes);
    EXPECT_EQ(root_.Read("Templates/" + c.name + "/" + c.name + ".dat"), c.index);
    EXPECT_EQ(store_.Description(c.name), c.description);
    EXPECT_TRUE(store_.Has(c.name));
  }
}

// Each case must leave the templates folder exactly as the fixture made it and give both a what
// and a why.
TEST_F(TemplateStoreCreate, RefusesOrUndoesAndSaysWhy) {
  // The empty page lets the page copy succeed under a zero file-size limit, since it writes no
  // bytes. The index write then fails, and Create has to remove the page and the folder it made.
  const std::string empty_page = root_.Write("site/empty.htm", "");
  const struct {
    const char* label;
    std::string templates_folder;
    std::string name;
    std::string page;
    bool limit_file_size;
    std::string what;
  } cases[] = {
      {"store missing", root_ / "NoTemplates", "fresh", page_, false,
       "cannot make the template fresh"},
      {"name taken", root_ / "Templates", "news", page_, false, "cannot make the template news"},
      {"name taken in other case", root_ / "Templates", "NEWS", page_, false,
       "cannot make the template NEWS"},
      {"a file holds the name", root_ / "Templates", "Note", page_, false,
       "cannot make the template Note"},
      {"name with /", root_ / "Templates", "news/inner", page_, false,
       "cannot make the template news/inner"},
      {"name with a backslash", root_ / "Templates", "a\\b", page_, false,
       "cannot make the template a\\b"},
      {"name ..", root_ / "Templates", "..", page_, false, "cannot make the template .."},
      {"empty name", root_ / "Templates", "", page_, false, "cannot make the template "},
      {"page is a folder", root_ / "Templates", "fresh", root_ / "site", false,
       "cannot read " + root_ / "site"},
      {"page missing", root_ / "Templates", "fresh", root_ / "site/gone.htm", false,
       "cannot read " + root_ / "site/gone.htm"},
      {"index not written", root_ / "Templates", "fresh", empty_page, true,
       "cannot write the data index " + root_ / "Templates/fresh/fresh.dat"},
  };
  for (const auto& c : cases) {
    const TemplateStore store(c.templates_folder, root_ / "Data");
    std::optional<Status> created;
    {
      std::optional<FileSizeLimit> limit;
      // The limit holds only while Create runs; leaving the block restores it before any check
      // reads or lists files.
      if (c.limit_file_size) limit.emplace(0);
      created = store.Create({c.name, c.page, "Never written"});
    }
    ASSERT_FALSE(created->ok()) << c.label;
    EXPECT_EQ(created->error().what, c.what) << c.label;
    EXPECT_FALSE(created->error().why.empty()) << c.label;
    EXPECT_EQ(Templates(), (std::vector<std::string>{"news", "note"})) << c.label;
    EXPECT_EQ(NamesIn(root_ / "Templates/news"), (std::vector<std::string>{"news.dat"}));
    // Refusing the missing templates folder must not create it.
    EXPECT_FALSE(std::filesystem::exists(root_ / "NoTemplates"));
  }
}

}  // namespace
}  // namespace quorvel
