#pragma once

#include <string_view>

namespace quorvel::bench {

/// A "kB" field of /proc/self/status, or -1. "VmHWM:" is the peak resident
/// set since the process started or ResetPeakRss last ran.
long StatusKb(std::string_view field);

/// Lets VmHWM fall back to the current resident set, so the next reading is
/// the peak of what ran since. false on kernels before 4.0, where the peak
/// stays the whole process's.
bool ResetPeakRss();

}  // namespace quorvel::bench
