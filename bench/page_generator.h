#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace quorvel::bench {

/// What a generated page links to.
struct SiteFigures {
  std::int64_t lines = 0;
  std::int64_t present_targets = 0;
  std::int64_t missing_targets = 0;
  std::uint64_t page_bytes = 0;
};

/// A page and the files it links to, in a fresh folder under the temp folder
/// that goes with everything in it when the object goes.
///
/// Line i (from 1) reads
///   <p><a href="docs/sN/pageI.htm">Page I</a> <img src="img/sN/picI.gif" alt=""></p>
/// with CR LF, N = i % kSiteFolders. Every target is distinct, so the folders
/// grow with the page the way a large generated site does; seven in ten of
/// each kind exist (chosen from i, so every run sees the same site) and the
/// rest are missing.
class GeneratedSite final {
 public:
  static constexpr int kSiteFolders = 4;

  /// Writes a site whose page has `lines` lines; nullptr + `err` on failure.
  static std::unique_ptr<GeneratedSite> Create(std::int64_t lines, std::string* err);
  ~GeneratedSite();
  GeneratedSite(const GeneratedSite&) = delete;
  GeneratedSite& operator=(const GeneratedSite&) = delete;

  /// The site's folder, without a trailing '/'.
  const std::string& folder() const { return folder_; }
  /// The page, directly inside folder().
  const std::string& page() const { return page_; }
  const SiteFigures& figures() const { return figures_; }

 private:
  explicit GeneratedSite(std::string folder);

  std::string folder_;
  std::string page_;
  SiteFigures figures_;
};

/// True when the href target of line `i` exists in the generated site.
bool HrefTargetPresent(std::int64_t i);
/// True when the src target of line `i` exists in the generated site.
bool SrcTargetPresent(std::int64_t i);

}  // namespace quorvel::bench
