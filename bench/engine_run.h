#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace quorvel::bench {

/// What one engine run left behind.
struct EngineFigures {
  std::size_t rows = 0;
  /// Heap the stored rows hold at the end of the run (vector and the text
  /// that does not fit inside a string), so the engine's own share of the
  /// peak can be told apart from the view's. 0 unless asked for.
  std::uint64_t row_bytes = 0;
  std::int64_t errors = 0;
  std::uint64_t log_bytes = 0;
  std::string log_error;
};

/// One optimization run over `page` with default options and a plain-text log
/// written to `log_file`, shown in a view that only keeps its rows; prompts
/// and the shell do nothing. Counting the rows' heap walks every row, so it
/// stays out of timed runs.
EngineFigures RunEngine(const std::string& page, const std::string& log_file,
                        bool count_row_bytes = false);

}  // namespace quorvel::bench
