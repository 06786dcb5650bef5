/*
 * Orders text ignoring ASCII case only: other bytes compare by unsigned value, so "Zeta" and
 * "zeta" are equal and "apple" comes before "Banana".
 */
#include "windows/list_order.h"

#include <algorithm>

namespace quorvel {

namespace {

unsigned char FoldAscii(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}

}  // namespace

bool TextLess(std::string_view a, std::string_view b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return FoldAscii(x) < FoldAscii(y); });
}

}  // namespace quorvel
