#pragma once

namespace quorvel {

/// Makes a failed allocation end the process at once, on any thread, with
/// "PROGRAM: out of memory" on stderr and `exit_status`, rather than with an
/// uncaught std::bad_alloc and an abort. Files being written have no name
/// yet (PendingFile), so none is left half-written.
void EndOnAllocationFailure(const char* program, int exit_status);

}  // namespace quorvel
