#include "checker/rating.h"

namespace quorvel {

int RatePage(std::int64_t errors, std::int64_t warnings) {
  // warnings / 5 has a fraction of .0, .2, .4, .6 or .8, so rounding to the
  // nearest never meets a tie; integer arithmetic gives the same index.
  const std::int64_t index = errors + (warnings * 2 + 5) / 10;
  if (index <= 0) return 5;
  if (index <= 3) return 4;
  if (index <= 6) return 3;
  if (index <= 9) return 2;
  return 1;
}

}  // namespace quorvel
