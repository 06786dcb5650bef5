/*
 * Checks FillTemplate against a table of cases. Each case's template text is written to a file in
 * a temporary folder, filled, and compared with the expected CR LF ended text. A path with no file
 * behind it must give the empty text.
 */
#include "templates/template_filler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "temp_folder.h"

namespace quorvel {
namespace {

using ::quorvel::testing::TempFolder;

struct FillCase {
  const char* name;
  std::string template_text;
  std::vector<TemplateField> fields;
  std::string expected;
};

TEST(FillTemplate, FillsFirstPlaceholderPerLineInOnePass) {
  // In "a value next to a placeholder", A's value "#" followed by B's value "%B%#" joins into
  // "#%B%#". It stays as it is because filled text is never scanned again.
  const FillCase cases[] = {
      {"first occurrence only", "#%Errs%# and #%Errs%#\n", {{"Errs", "4"}}, "4 and #%Errs%#\r\n"},
      {"each line afresh", "#%Errs%#\n#%Errs%#\n", {{"Errs", "4"}}, "4\r\n4\r\n"},
      {"key matched with case", "#%errs%# #%ERRS%#\n", {{"Errs", "4"}}, "#%errs%# #%ERRS%#\r\n"},
      // Only the template's own text is filled: a value is never read again.
      {"later field inside a value",
       "#%LogCore%#\n",
       {{"LogCore", "x #%Rate%# #%Page%#"}, {"Rate", "5"}},
       "x #%Rate%# #%Page%#\r\n"},
      {"a value next to a placeholder", "#%A%##%B%#\n", {{"A", "#"}, {"B", "%B%#"}}, "#%B%#\r\n"},
      {"fields in template order", "#%B%# #%A%#\n", {{"A", "1"}, {"B", "2"}}, "2 1\r\n"},
      {"earlier field inside a value",
       "#%LogCore%#\n",
       {{"Rate", "5"}, {"LogCore", "x #%Rate%#"}},
       "x #%Rate%#\r\n"},
      {"line ends", "a\r\nb\nc\rd\ne", {}, "a\r\nb\r\nc\rd\r\ne\r\n"},
      {"empty lines kept", "\n\r\n", {}, "\r\n\r\n"},
      {"empty template", "", {{"Page", "x"}}, ""},
  };
  TempFolder folder;
  for (const FillCase& c : cases) {
    // Every case rewrites the same Log.voz, so each fill reads only the text of its own case.
    const std::string path = folder.Write("Log.voz", c.template_text);
    EXPECT_EQ(FillTemplate(path, c.fields), c.expected) << c.name;
  }
  // A template that cannot be read gives the empty text, not an error.
  EXPECT_EQ(FillTemplate(folder / "missing.voz", {{"Page", "x"}}), "");
}

}  // namespace
}  // namespace quorvel
