/*
 * Orders list cells. TextLess compares byte by byte with ASCII letters folded to lower case.
 * CellLess sends a pair of all-digit cells through a comparison on the digit strings themselves,
 * so numbers of any length compare without overflow.
 */
#include "gui/list_order.h"

#include <algorithm>

#include "foundation/text_utils.h"

namespace quorvel {

namespace {

// Cast to unsigned so bytes above 0x7F sort after ASCII instead of as negative chars.
unsigned char FoldAscii(char c) { return static_cast<unsigned char>(LowerAscii(c)); }

// An empty cell is not a number, so it falls through to TextLess.
bool AllDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "007" gives "7". "000" keeps its last digit and gives "0". The input must not be empty, which
// AllDigits guarantees.
std::string_view WithoutLeadingZeros(std::string_view digits) {
  const auto first = digits.find_first_not_of('0');
  return first == std::string_view::npos ? digits.substr(digits.size() - 1) : digits.substr(first);
}

}  // namespace

bool CellLess(std::string_view a, std::string_view b) {
  if (!AllDigits(a) || !AllDigits(b)) return TextLess(a, b);
  // Any number of digits: the shorter number is the smaller one.
  const std::string_view left = WithoutLeadingZeros(a);
  const std::string_view right = WithoutLeadingZeros(b);
  // "20" against "100": sizes 2 and 3, so 20 comes first. "007" and "7" become equal strings, so
  // neither is less.
  if (left.size() != right.size()) return left.size() < right.size();
  return left < right;
}

bool TextLess(std::string_view a, std::string_view b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return FoldAscii(x) < FoldAscii(y); });
}

}  // namespace quorvel
