#pragma once

#include <cstdint>

namespace quorvel {

/// The page's rating from 5 (clean) to 1, from errors + warnings / 5.
int RatePage(std::int64_t errors, std::int64_t warnings);

}  // namespace quorvel
