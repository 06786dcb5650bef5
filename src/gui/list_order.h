#pragma once

#include <QtCore/qnamespace.h>

#include <string_view>

namespace quorvel {

/// The program's lists compare cells as text without regard to ASCII case.
bool TextLess(std::string_view a, std::string_view b);

/// As TextLess, except that two cells of digits alone (sizes) compare as
/// numbers: "20" before "100".
bool CellLess(std::string_view a, std::string_view b);

/// How a header click sorts the program's lists: by that column, with the
/// direction flipped on every click whichever column was sorted before, so
/// the first click sorts descending.
struct HeaderClickOrder {
  bool sorted = false;
  int column = 0;
  Qt::SortOrder direction = Qt::AscendingOrder;

  /// The order after a click on the heading of `clicked`.
  HeaderClickOrder Clicked(int clicked) const {
    return {true, clicked,
            direction == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder};
  }
};

}  // namespace quorvel
