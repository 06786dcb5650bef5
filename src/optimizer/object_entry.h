#pragma once

#include <optional>
#include <string>

namespace quorvel {

/// Picture numbers of result rows.
enum class RowIcon : int {
  kBrokenLink = 1,
  kRepairedLink = 2,
  kDocument = 3,
  kWebLink = 4,
  kImage = 5,
  kArchive = 6,
  kOtherFile = 7,
  kExecutable = 8,
};

/// Hidden row tags; the results window decides from them what a row offers.
inline constexpr const char* kTagBroken = "1";
inline constexpr const char* kTagRepaired = "2";
inline constexpr const char* kTagDocument = "3";

/// One row of the results list: one linked object of the page.
struct ObjectEntry {
  std::string name;
  std::string path;
  std::string size;
  std::string status;
  std::optional<RowIcon> small_icon;
  std::string tag;

  bool operator==(const ObjectEntry&) const = default;
};

}  // namespace quorvel
