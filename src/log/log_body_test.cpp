/*
 * Tests the HTML builders, the line number prefix and the HTML line entry. It then runs every
 * LogBody entry against a plain and an HTML body and compares the whole of each text. A last test
 * joins several entries to check how they follow one another.
 */
#include "log/log_body.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "log/html_fragments.h"

namespace quorvel {
namespace {

TEST(HtmlFragments, BuildersOutsideTheEntries) {
  EXPECT_EQ(BreakTags(0), "");
  // A negative count gives an empty string, the same as zero.
  EXPECT_EQ(HardSpaces(-1), "");
  EXPECT_EQ(FontOpenTag(), "<FONT>");
  EXPECT_EQ(FontOpenTag("", "2"), "<FONT SIZE=\"2\">");
  EXPECT_EQ(FontOpenTag("red", "+1"), "<FONT COLOR=\"red\" SIZE=\"+1\">");
  EXPECT_EQ(StyleOpenTag(1) + StyleOpenTag(3) + StyleCloseTag(3) + StyleCloseTag(1),
            "<B><U></U></B>");
  // Style numbers outside 1 to 3 give no tags.
  EXPECT_EQ(StyleOpenTag(0) + StyleCloseTag(4), "");
  // An apostrophe passes through EscapeHtml unchanged.
  EXPECT_EQ(EscapeHtml("a<b>&\"c'"), "a&lt;b&gt;&amp;&quot;c'");
}

TEST(LineNumberPrefix, PadsOnlySingleDigits) {
  EXPECT_EQ(LineNumberPrefix(0), "00: ");
  EXPECT_EQ(LineNumberPrefix(7), "07: ");
  EXPECT_EQ(LineNumberPrefix(10), "10: ");
  EXPECT_EQ(LineNumberPrefix(123), "123: ");
  // Only single digits are padded, and a long number is never cut.
  EXPECT_EQ(LineNumberPrefix(40000), "40000: ");
}

TEST(HtmlLineEntry, EscapesOnlyAngleBrackets) {
  // Unlike EscapeHtml, a line entry keeps & and quotes, so the page's own entities go through as
  // written.
  EXPECT_EQ(HtmlLineEntry(5, "a<b>&c"),
            "&nbsp;&nbsp;<STRONG>05: <FONT COLOR=\"#0000FF\">a&lt;b&gt;&c</FONT></STRONG><BR>");
  EXPECT_EQ(HtmlLineEntry(123, "x=\"&amp;\""),
            "&nbsp;&nbsp;<STRONG>123: <FONT COLOR=\"#0000FF\">x=\"&amp;\"</FONT></STRONG><BR>");
  // An empty line gives no entry, while a single space still gets one.
  EXPECT_EQ(HtmlLineEntry(1, ""), "");
  EXPECT_EQ(HtmlLineEntry(2, " "),
            "&nbsp;&nbsp;<STRONG>02: <FONT COLOR=\"#0000FF\"> </FONT></STRONG><BR>");
}

struct EntryCase {
  const char* name;
  std::function<void(LogBody&)> append;
  std::string plain;
  std::string html;
};

TEST(LogBody, EachEntryInBothForms) {
  // For an empty line, plain form keeps the number prefix, while HTML writes only the line end.
  // The finding cases show the message going in unescaped in both forms.
  const EntryCase cases[] = {
      {"empty line", [](LogBody& b) { b.AppendLine(1, ""); }, "01: \r\n", "\r\n"},
      {"line", [](LogBody& b) { b.AppendLine(12, "<p>"); }, "12: <p>\r\n",
       "&nbsp;&nbsp;<STRONG>12: <FONT COLOR=\"#0000FF\">&lt;p&gt;</FONT></STRONG><BR>\r\n"},
      {"warning",
       [](LogBody& b) { b.AppendFinding(Severity::kWarning, 2, 14, ": Link <a> missing"); },
       "\r\nWarning 2 at line 14: Link <a> missing\r\n\r\n",
       "\r\n<BR><BR>&nbsp;&nbsp;<I><FONT COLOR=\"#008000\">Warning</FONT></I><STRONG> 2</STRONG>"
       " at line <STRONG>14</STRONG>: Link <a> missing<BR><BR>\r\n"},
      {"error", [](LogBody& b) { b.AppendFinding(Severity::kError, 31, 7, ": Gone"); },
       "\r\nError 31 at line 7: Gone\r\n\r\n",
       "\r\n<BR><BR>&nbsp;&nbsp;<I><FONT COLOR=\"#FF0000\">Error</FONT></I><STRONG> 31</STRONG>"
       " at line <STRONG>7</STRONG>: Gone<BR><BR>\r\n"},
      {"repair outcome", [](LogBody& b) { b.AppendRepairOutcome("Repaired"); }, "Repaired\r\n\r\n",
       "&nbsp;&nbsp;Repaired<BR><BR>\r\n"},
      {"layout finding", [](LogBody& b) { b.AppendLayoutFinding("No <TITLE>"); },
       "\r\nNo <TITLE>\r\n\r\n",
       "<BR>&nbsp;<FONT COLOR=\"#818000\"><STRONG>No <TITLE></STRONG></FONT><BR><BR>\r\n"},
  };
  // Each case gets two new bodies, so its text is compared alone.
  for (const EntryCase& c : cases) {
    LogBody plain(LogForm::kPlainText);
    LogBody html(LogForm::kHtml);
    c.append(plain);
    c.append(html);
    EXPECT_EQ(plain.text(), c.plain) << c.name;
    EXPECT_EQ(html.text(), c.html) << c.name;
  }
}

TEST(LogBody, EntriesFollowOneAnother) {
  LogBody body(LogForm::kPlainText);
  body.AppendLine(1, "<a href=x>");
  body.AppendFinding(Severity::kError, 1, 1, ": x");
  body.AppendLine(2, "");
  // Plain form escapes nothing, and a finding's leading CRLF leaves a blank line after the line it
  // is about.
  EXPECT_EQ(body.text(), "01: <a href=x>\r\n\r\nError 1 at line 1: x\r\n\r\n02: \r\n");

  LogBody blank_page(LogForm::kHtml);
  for (int n = 1; n <= 3; ++n) blank_page.AppendLine(n, "");
  // A blank HTML page comes out as just its line ends.
  EXPECT_EQ(blank_page.text(), "\r\n\r\n\r\n");
}

}  // namespace
}  // namespace quorvel
