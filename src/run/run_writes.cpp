/*
 * Checks, before a run writes anything, that none of its output, reports, log file or log folder
 * lands on a page or folder the run reads, or on another of its own writes. Each path becomes a
 * Place holding the path as given, where it really is and, when stat succeeds, its device and
 * inode. Same compares either of these, so a symlink or a hard link to a page still matches. The
 * checks run in a fixed order and the first overlap found is returned as an Error naming both
 * paths; an empty Status means nothing overlaps.
 */
#include "run/run_writes.h"

#include <sys/stat.h>

#include <optional>
#include <utility>

#include "foundation/safe_files.h"
#include "foundation/text_utils.h"
#include "run/page_discovery.h"

namespace quorvel::run {

namespace {

/// Where a path really is, and which file it is when one is there.
struct Place {
  std::string path;
  std::string real;
  std::optional<std::pair<dev_t, ino_t>> file;
};

Place PlaceOf(const std::string& path) {
  // When RealLocation fails, FullPath is used instead, so a path that does not exist yet, such as
  // a new output file, still gets a location to compare.
  Place place{path, RealLocation(path).value_or(FullPath(path)), std::nullopt};
  struct stat info {};
  // A path that stat cannot read leaves `file` empty, so for it Same relies on the real path
  // alone.
  if (::stat(path.c_str(), &info) == 0) place.file.emplace(info.st_dev, info.st_ino);
  return place;
}

bool Same(const Place& a, const Place& b) {
  // Both device and inode pairs must be present; two missing files never match through them.
  return a.real == b.real || (a.file && b.file && *a.file == *b.file);
}

bool Inside(const Place& place, const Place& folder) {
  return IsWithinFolder(place.real, folder.real);
}

Error Overlap(const std::string& write, const std::string& read, const std::string& how) {
  return Error{write + " " + how + " " + read,
               "the run would write over what it reads or writes; choose another place"};
}

}  // namespace

Status CheckWritesApart(const RunReads& reads, const RunWrites& writes) {
  std::vector<Place> pages;
  for (const std::string& page : reads.pages) pages.push_back(PlaceOf(page));
  std::vector<Place> folders;
  for (const std::string& folder : reads.folders) folders.push_back(PlaceOf(folder));

  // The output and the reports, each with what it is called.
  std::vector<std::pair<std::string, Place>> outputs;
  if (!writes.output.empty()) outputs.emplace_back("the output ", PlaceOf(writes.output));
  for (const std::string& report : writes.reports) {
    outputs.emplace_back("the report ", PlaceOf(report));
  }
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    const auto& [what, output] = outputs[i];
    for (const Place& page : pages) {
      if (Same(output, page)) return Overlap(what + output.path, page.path, "is the page");
    }
    for (const Place& folder : folders) {
      // A write below a folder of pages clashes only when its file name is a page name, since the
      // folder stands only for the pages below it; another file there is allowed.
      if (Inside(output, folder) && IsPageName(FileTitle(output.real))) {
        return Overlap(what + output.path, folder.path, "is a page of the folder");
      }
    }
    // Each output is compared only with the ones before it, so every pair is checked once.
    for (std::size_t j = 0; j < i; ++j) {
      const auto& [other_what, other] = outputs[j];
      if (Same(output, other)) return Overlap(what + output.path, other_what + other.path, "is");
    }
  }
  if (!writes.log_file.empty()) {
    const Place log = PlaceOf(writes.log_file);
    for (const Place& page : pages) {
      if (Same(log, page)) return Overlap("the log " + log.path, page.path, "is the page");
    }
    for (const auto& [what, output] : outputs) {
      if (Same(output, log)) return Overlap(what + output.path, log.path, "is the log");
    }
  }
  if (!writes.log_tree.empty()) {
    const Place tree = PlaceOf(writes.log_tree);
    for (const Place& page : pages) {
      if (Inside(page, tree)) {
        return Overlap("the log folder " + tree.path, page.path, "holds the page");
      }
    }
    // A folder holding the log folder is walked without it.
    for (const Place& folder : folders) {
      if (Inside(folder, tree)) {
        return Overlap("the log folder " + tree.path, folder.path, "holds the folder");
      }
    }
    for (const auto& [what, output] : outputs) {
      if (Inside(output, tree)) {
        return Overlap(what + output.path, tree.path, "lies in the log folder");
      }
    }
  }
  return {};
}

}  // namespace quorvel::run
