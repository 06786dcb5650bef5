/*
 * Reads kB figures from the process's /proc status file and resets the kernel's peak resident-set
 * mark, so a later reading shows the peak of only what ran after the reset.
 */
#include "bench/peak_memory.h"

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace quorvel::bench {

long StatusKb(std::string_view field) {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return -1;
  long kb = -1;
  char line[256];
  while (std::fgets(line, sizeof line, status) != nullptr) {
    // Matches the field as a line prefix; strtol then skips the spaces and stops at " kB".
    if (std::strncmp(line, field.data(), field.size()) == 0) {
      kb = std::strtol(line + field.size(), nullptr, 10);
      break;
    }
  }
  std::fclose(status);
  return kb;
}

bool ResetPeakRss() {
  // Heap freed by earlier runs stays resident and would hide the next run's
  // growth.
  ::malloc_trim(0);
  std::FILE* clear_refs = std::fopen("/proc/self/clear_refs", "w");
  if (clear_refs == nullptr) return false;
  // Writing "5" to clear_refs resets the peak resident set.
  const bool written = std::fputs("5", clear_refs) >= 0;
  return std::fclose(clear_refs) == 0 && written;
}

}  // namespace quorvel::bench
