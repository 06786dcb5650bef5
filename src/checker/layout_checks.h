#pragma once

#include <array>
#include <string>
#include <string_view>

#include "log/log_body.h"

namespace quorvel {

/// One skeleton tag the layout checks look for.
struct LayoutCheck {
  std::string_view tag_text;
  bool found = false;
  std::string_view message;
  Severity severity;
};

/// "Warning" or "Error", ": " and the row's message.
std::string LayoutFindingText(const LayoutCheck& check);

/// The five skeleton tags of a page and whether the current run saw them.
class LayoutChecks final {
 public:
  LayoutChecks();

  /// Forgets what an earlier run found.
  void Reset();
  /// Marks every tag whose text occurs in the upper-cased line.
  void MatchLayoutTags(std::string_view line);

  const std::array<LayoutCheck, 5>& rows() const { return rows_; }

 private:
  std::array<LayoutCheck, 5> rows_;
};

}  // namespace quorvel
