#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorvel::testing {

/// A fresh folder under the system's temp folder, removed with everything in
/// it when the object goes. path() has no trailing '/'.
class TempFolder final {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }
  /// path() + "/" + relative.
  std::string operator/(std::string_view relative) const;
  /// Writes a file (creating its folders) and returns its full path.
  std::string Write(std::string_view relative, std::string_view contents) const;
  /// The file's bytes, or "<missing>" when it cannot be read.
  std::string Read(std::string_view relative) const;

 private:
  std::string path_;
};

/// The names in `folder`, sorted; empty when the folder is missing.
std::vector<std::string> NamesIn(const std::string& folder);

/// Every file below `folder`, in order of their paths, each as its path
/// below `folder`, a line end and its bytes: two folders holding the same
/// files give the same text.
std::string FilesBelow(const std::string& folder);

}  // namespace quorvel::testing
