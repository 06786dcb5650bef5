/*
 * Builds the HTML pieces the log joins, each as a new string with no line end.
 */
#include "log/html_fragments.h"

namespace quorvel {
namespace {

std::string Repeat(std::string_view piece, int n) {
  std::string result;
  // When n is zero or negative the loop never runs, so the result is empty.
  for (int i = 0; i < n; ++i) result += piece;
  return result;
}

}  // namespace

std::string BreakTags(int n) { return Repeat("<BR>", n); }

std::string HardSpaces(int n) { return Repeat("&nbsp;", n); }

std::string FontOpenTag(std::string_view colour, std::string_view size) {
  std::string tag = "<FONT";
  // An empty colour or size leaves its attribute out, so FontOpenTag() gives a bare "<FONT>".
  if (!colour.empty()) {
    tag += " COLOR=\"";
    tag += colour;
    tag += '"';
  }
  if (!size.empty()) {
    tag += " SIZE=\"";
    tag += size;
    tag += '"';
  }
  tag += '>';
  return tag;
}

std::string FontCloseTag() { return "</FONT>"; }

std::string StrongTag(bool open) { return open ? "<STRONG>" : "</STRONG>"; }

std::string StyleOpenTag(int style) {
  switch (style) {
    case 1:
      return "<B>";
    case 2:
      return "<I>";
    case 3:
      return "<U>";
    default:
      // Any style other than 1 to 3 gives an empty string for both opening and closing, so the
      // pair still balances.
      return {};
  }
}

std::string StyleCloseTag(int style) {
  switch (style) {
    case 1:
      return "</B>";
    case 2:
      return "</I>";
    case 3:
      return "</U>";
    default:
      return {};
  }
}

std::string EscapeHtml(std::string_view text) {
  std::string result;
  // The input's size is only a starting guess, since each escape writes several characters.
  result.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        result += "&amp;";
        break;
      case '<':
        result += "&lt;";
        break;
      case '>':
        result += "&gt;";
        break;
      case '"':
        result += "&quot;";
        break;
      default:
        // Apostrophes and all other characters are copied unchanged.
        result += c;
    }
  }
  return result;
}

}  // namespace quorvel
