#pragma once

#include <string>

namespace quorvel::run {

/// A page as a kept state stores it: its record, and apart from it the
/// rows, which a re-run reads only when something shows them.
struct StoredPage {
  std::string record;
  std::string rows;
};

}  // namespace quorvel::run
