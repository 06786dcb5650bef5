#pragma once

#include <string>
#include <vector>

#include "foundation/error.h"

namespace quorvel::run {

/// What a run reads: the pages and folders it was given, as full paths. A
/// folder stands for every page below it.
struct RunReads {
  std::vector<std::string> pages;
  std::vector<std::string> folders;
};

/// What a run writes besides the pages it rewrites, worked out before it
/// writes anything.
struct RunWrites {
  /// --output; empty for standard output.
  std::string output;
  /// The files of --report.
  std::vector<std::string> reports;
  /// A one-page run's log.
  std::string log_file;
  /// A run over many pages: the folder of its logs and index.
  std::string log_tree;
};

/// Refuses a run whose writes would land on what it reads, or on each
/// other: the output, a report or the log on a page, a page or a folder of
/// pages in the log folder, the output or a report on the log, in the log
/// folder or on another of them. Places are
/// compared where they really are, links followed and hard links seen; a
/// file in a folder of pages counts as a page when its name is a page's.
/// The error names both places.
Status CheckWritesApart(const RunReads& reads, const RunWrites& writes);

}  // namespace quorvel::run
