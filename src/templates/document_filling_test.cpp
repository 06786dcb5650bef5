#include "templates/document_filling.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(DocumentFillingTest, FieldsFillInTurnWhatEarlierValuesBroughtIn) {
  const struct {
    const char* template_text;
    std::vector<TemplateField> fields;
    const char* document;
  } cases[] = {
      // An included header gets the later title; the earlier key stays.
      {"<head>#%Head%#</head>\n",
       {{"Before", "b"}, {"Head", "<title>#%Title%#</title> #%Before%#"}, {"Title", "News"}},
       "<head><title>News</title> #%Before%#</head>\r\n"},
      // Included text may hold line ends: it is still one line of the
      // template, so its first placeholder of each later key is filled.
      {"#%Body%#\n#%Title%#\n",
       {{"Body", "a\r\n#%Title%#\r\n#%Title%#"}, {"Title", "T"}},
       "a\r\nT\r\n#%Title%#\r\nT\r\n"},
      // The first placeholder of a line only, unless the key comes again.
      {"#%Errs%# #%Errs%# #%Errs%#\r\n", {{"Errs", "1"}}, "1 #%Errs%# #%Errs%#\r\n"},
      {"#%Errs%# #%Errs%# #%Errs%#\r\n", {{"Errs", "1"}, {"Errs", "2"}}, "1 2 #%Errs%#\r\n"},
      // Keys match with their case; a lone CR stays inside its line.
      {"#%rate%#\r#%Rate%#", {{"Rate", "5"}}, "#%rate%#\r5\r\n"},
      {"", {{"Rate", "5"}}, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FillDocument(c.template_text, c.fields), c.document) << c.template_text;
  }
}

}  // namespace
}  // namespace quorvel
