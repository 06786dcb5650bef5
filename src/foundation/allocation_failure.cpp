/*
 * Installs a new-handler that reports an allocation failure and ends the process, using a name and
 * exit status stored in globals beforehand.
 */
#include "foundation/allocation_failure.h"

#include <unistd.h>

#include <cstring>
#include <new>

namespace quorvel {
namespace {

const char* program_name = "";
int status_on_failure = 1;

void WriteAll(const char* text) {
  std::size_t left = std::strlen(text);
  while (left > 0) {
    const ssize_t written = ::write(STDERR_FILENO, text, left);
    // A failed or empty write ends the loop with no retry; partial writes go on from where they
    // stopped.
    if (written <= 0) return;
    text += written;
    left -= static_cast<std::size_t>(written);
  }
}

// Runs with no memory to spare: it allocates nothing and never returns.
[[noreturn]] void OutOfMemory() {
  WriteAll(program_name);
  WriteAll(": out of memory; the run was stopped\n");
  ::_exit(status_on_failure);
}

}  // namespace

void EndOnAllocationFailure(const char* program, int exit_status) {
  program_name = program;
  status_on_failure = exit_status;
  std::set_new_handler(OutOfMemory);
}

}  // namespace quorvel
