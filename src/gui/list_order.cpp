#include "gui/list_order.h"

#include <algorithm>

#include "foundation/text_utils.h"

namespace quorvel {

namespace {

unsigned char FoldAscii(char c) { return static_cast<unsigned char>(LowerAscii(c)); }

}  // namespace

bool TextLess(std::string_view a, std::string_view b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return FoldAscii(x) < FoldAscii(y); });
}

}  // namespace quorvel
