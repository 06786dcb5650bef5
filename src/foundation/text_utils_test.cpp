/*
 * Table-driven tests of the path, case and number helpers, each table pinning edge cases the
 * header promises: empty text, tabs and line ends against spaces, UTF-8 bytes, and numbers that
 * overflow.
 */
#include "foundation/text_utils.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvel {
namespace {

// "web/  " stays as it was because a slash ends it once spaces are ignored; a tab is not a space,
// so "web\t" gets its slash after the tab.
TEST(TextUtils, AddTrailingSlashIgnoresTrailingSpacesOnlyForTheTest) {
  struct Case {
    std::string path;
    std::string expected;
  } cases[] = {
      {"", "/"},    {"web", "web/"},     {"web/", "web/"}, {"web  ", "web/"}, {"web/  ", "web/  "},
      {"   ", "/"}, {"web\t", "web\t/"},
  };
  for (auto& c : cases) {
    std::string path = c.path;
    AddTrailingSlash(path);
    EXPECT_EQ(path, c.expected) << '"' << c.path << '"';
  }
}

// Tabs and line ends survive at either end; only the spaces outside them are removed.
TEST(TextUtils, TrimBlanksRemovesOnlySpacesAtEitherEnd) {
  struct Case {
    std::string text;
    std::string expected;
  } cases[] = {
      {"", ""},
      {"   ", ""},
      {" gif ", "gif"},
      {"a b", "a b"},
      {"  a  b  ", "a  b"},
      {"\tgif\t", "\tgif\t"},
      {" \tx\n ", "\tx\n"},
      {"x", "x"},
  };
  for (const auto& c : cases) EXPECT_EQ(TrimBlanks(c.text), c.expected) << '"' << c.text << '"';
}

TEST(TextUtils, SplitsAtTheLastSlash) {
  struct Case {
    std::string text;
    std::string folder;
    std::string name;
  } cases[] = {
      {"", "", ""},
      {"index.htm", "", "index.htm"},
      {"/web/docs/index.htm", "/web/docs/", "index.htm"},
      {"/web/docs/", "/web/docs/", ""},
      {"/", "/", ""},
      {"http://host/a/b.gif", "http://host/a/", "b.gif"},
      {"a//b", "a//", "b"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FolderOf(c.text), c.folder) << c.text;
    EXPECT_EQ(FileTitle(c.text), c.name) << c.text;
    // Folder and name join back into the input in every case, with the split at the last '/' even
    // in a link.
    EXPECT_EQ(FolderOf(c.text) + FileTitle(c.text), c.text);
  }
}

TEST(TextUtils, SplitAtDotUsesTheFirstDotAndWritesRestOnlyWhenFound) {
  struct Case {
    std::string name;
    std::string before;
    std::string rest;
  } cases[] = {
      {"index.htm", "index", "htm"},
      {"a.tar.gz", "a", "tar.gz"},
      {"readme", "", "<untouched>"},
      {".profile", "", "profile"},
      {"docs.old/page", "docs", "old/page"},
      {"name.", "name", ""},
      {"", "", "<untouched>"},
  };
  for (const auto& c : cases) {
    // The sentinel shows that rest is written only when a dot is found; ".profile" returns empty
    // yet writes rest, so an empty result alone does not mean there was no dot.
    std::string rest = "<untouched>";
    EXPECT_EQ(SplitAtDot(c.name, &rest), c.before) << c.name;
    EXPECT_EQ(rest, c.rest) << c.name;
    EXPECT_EQ(SplitAtDot(c.name), c.before) << c.name;
  }
}

// The "aXa" case shows that only the first match is replaced, and the last case that matching is
// case-sensitive.
TEST(TextUtils, ReplaceFirstReplacesOneOccurrence) {
  struct Case {
    std::string find;
    std::string replacement;
    std::string target;
    std::string expected;
  } cases[] = {
      {"#%Key%#", "v", "a #%Key%# b #%Key%#", "a v b #%Key%#"},
      {"x", "y", "abc", "abc"},
      {"x", "y", "", ""},
      {"", "y", "abc", "abc"},
      {"a", "aa", "aXa", "aaXa"},
      {"Key", "v", "key", "key"},
  };
  for (const auto& c : cases) {
    std::string target = c.target;
    ReplaceFirst(c.find, c.replacement, target);
    EXPECT_EQ(target, c.expected) << c.find << " in " << c.target;
  }
}

TEST(TextUtils, CaseMappingTouchesAsciiLettersOnly) {
  // "Ä" and "ä" are two-byte UTF-8 sequences that must come through as they are.
  EXPECT_EQ(ToLowerAscii("<A HREF=\"\xC3\x84.GIF\">"), "<a href=\"\xC3\x84.gif\">");
  EXPECT_EQ(ToUpperAscii("src=\"\xC3\xA4.gif\" @[`{"), "SRC=\"\xC3\xA4.GIF\" @[`{");
  // '@', '[', '`' and '{' sit just outside the letter ranges and must not change.
  EXPECT_EQ(ToLowerAscii("@[`{"), "@[`{");

  struct Case {
    std::string a;
    std::string b;
    bool equal;
  } cases[] = {
      {"HREF", "href", true}, {"", "", true},    {"\xC3\x84", "\xC3\xA4", false},
      {"href", "hre", false}, {"@", "`", false},
  };
  for (const auto& c : cases) EXPECT_EQ(EqualsIgnoreCaseAscii(c.a, c.b), c.equal) << c.a;
}

TEST(TextUtils, FindIgnoreCaseAscii) {
  constexpr auto npos = std::string_view::npos;
  struct Case {
    std::string haystack;
    std::string needle;
    std::string_view::size_type at;
  } cases[] = {
      {"<IMG SRC=x><img src=y>", "src=", 5},
      {"abc", "", 0},
      {"ab", "abc", npos},
      {"", "a", npos},
      {"xxHtMl", "html", 2},
      {"\xC3\x84", "\xC3\xA4", npos},
  };
  // An empty needle is found at 0, and UTF-8 letters that differ only in case do not match.
  for (const auto& c : cases)
    EXPECT_EQ(FindIgnoreCaseAscii(c.haystack, c.needle), c.at) << c.needle;
}

// "-0.5" rounds down to -1 and ".5" to 0; "5e" ignores an exponent without digits; "1e999"
// overflows to infinity and clamps to the maximum, while "1e-999" underflows to 0; "&HZ" has no
// hex digit and "KB100" does not start with a number, so both give 0.
TEST(TextUtils, LeadingNumberReadsLikeVal) {
  struct Case {
    std::string text;
    long long expected;
  } cases[] = {
      {"500", 500},
      {"  42 bytes", 42},
      {"1 024", 1024},
      {"\t7\n", 7},
      {"+12", 12},
      {"-3", -3},
      {"12.9", 12},
      {"-0.5", -1},
      {".5", 0},
      {"1e3", 1000},
      {"2D2", 200},
      {"5e", 5},
      {"1e999", 9223372036854775807LL},
      {"1e-999", 0},
      {"&H1F", 31},
      {"&o17", 15},
      {"&HZ", 0},
      {"KB100", 0},
      {"", 0},
      {"-", 0},
      {".", 0},
      {"99999999999999999999", 9223372036854775807LL},
  };
  for (const auto& c : cases) EXPECT_EQ(LeadingNumber(c.text), c.expected) << '"' << c.text << '"';
}

}  // namespace
}  // namespace quorvel
