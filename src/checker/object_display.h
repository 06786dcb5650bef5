#pragma once

#include <optional>
#include <string>

#include "checker/link_object.h"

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
  kNotChecked = 9,
};

/// The status of what a cancelled run left unchecked: web links never
/// answered, and the pages of a site it never reached.
inline constexpr const char* kNotCheckedText = "Not checked";

/// Hidden row tags of the results list.
inline constexpr const char* kTagBroken = "1";
inline constexpr const char* kTagRepaired = "2";
inline constexpr const char* kTagDocument = "3";

/// A row as people see it: the texts of the results list's columns, its
/// picture and its tag.
struct ObjectTexts {
  std::string name;
  std::string path;
  std::string size;
  std::string status;
  std::optional<RowIcon> icon;
  std::string tag;

  bool operator==(const ObjectTexts&) const = default;
};

/// The one place where a row's display texts are made.
ObjectTexts DisplayTexts(const LinkObject& object);

/// The row's "Size" column: the size in bytes, or "-".
std::string SizeText(const LinkObject& object);
std::string StatusText(const LinkObject& object);
std::optional<RowIcon> IconOf(const LinkObject& object);
std::string TagOf(const LinkObject& object);

}  // namespace quorvel
