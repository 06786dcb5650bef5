#include "reports/report_text.h"

#include <gtest/gtest.h>

namespace quorvel::reports {
namespace {

// JUnit readers reject a document holding a character XML 1.0 forbids, even
// as a reference: those are spelled out, the rest is escaped or kept.
TEST(XmlText, HoldsOnlyCharactersXml10Allows) {
  const struct {
    std::string text;
    std::string xml;
  } cases[] = {
      {"a<b>&\"'", "a&lt;b&gt;&amp;&quot;&apos;"},
      {"tab\tlf\ncr\r", "tab&#9;lf&#10;cr&#13;"},
      {std::string("nul\0bell\a\x1b[2J", 13), "nul\\u0000bell\\u0007\\u001B[2J"},
      {"x\xEF\xBF\xBEy\xEF\xBF\xBFz", "x\\uFFFEy\\uFFFFz"},
      // The last characters allowed before and after them stay.
      {"\xEF\xBF\xBD\xEF\xBF\xBC\xF0\x9F\x98\x80", "\xEF\xBF\xBD\xEF\xBF\xBC\xF0\x9F\x98\x80"},
      // Bytes that are no UTF-8 are read as Latin-1, never as U+FFFE.
      {"\xBE\xFF", "\xC2\xBE\xC3\xBF"},
  };
  for (const auto& c : cases) EXPECT_EQ(XmlText(c.text), c.xml) << c.text;
}

}  // namespace
}  // namespace quorvel::reports
