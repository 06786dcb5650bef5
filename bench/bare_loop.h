#pragma once

#include <cstdint>

namespace quorvel::bench {

/// What the bare loop found.
struct BareFigures {
  std::int64_t lines = 0;
  std::int64_t present = 0;
  std::int64_t missing = 0;
  std::uint64_t target_bytes = 0;
};

/// The least a run has to do, as a C programmer would write it: read the
/// page whole, lower-case each line, take the first double-quoted href and
/// src values and stat each target below `folder`. It is the yardstick the
/// engine's run is timed against.
BareFigures BareLoop(const char* page, const char* folder);

}  // namespace quorvel::bench
