#include "bench/page_generator.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "foundation/app_paths.h"

namespace quorvel::bench {
namespace {

constexpr std::string_view kDocumentBody =
    "<html><head><title>Page</title></head>\r\n<body><p>A page of the site.</p></body></html>\r\n";
// A 1x1 GIF, so an image target has a plausible size.
constexpr unsigned char kPictureBytes[] = {
    0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00, 0xff, 0xff,
    0xff, 0x00, 0x00, 0x00, 0x21, 0xf9, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00,
    0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3b};

// Hundreds of thousands of small files would cost a block each; hard links
// to a few seeds cost a directory entry. ext4 caps an inode's links near
// 65000, so a new seed starts well before that.
constexpr int kLinksPerSeed = 10000;

std::string SystemError(std::string_view what, const std::string& path) {
  return std::string(what) + " " + path + ": " + std::strerror(errno);
}

bool WriteBytes(const std::string& path, std::string_view bytes, std::string* err) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    *err = SystemError("cannot create", path);
    return false;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  if (std::fclose(file) != 0 || !written) {
    *err = SystemError("cannot write", path);
    return false;
  }
  return true;
}

bool MakeFolder(const std::string& path, std::string* err) {
  if (::mkdir(path.c_str(), 0777) == 0) return true;
  *err = SystemError("cannot create folder", path);
  return false;
}

/// Creates many files with the same bytes as hard links to a few seeds.
class TargetMaker final {
 public:
  TargetMaker(std::string seed_folder, std::string seed_name, std::string_view bytes)
      : seed_folder_(std::move(seed_folder)), seed_name_(std::move(seed_name)), bytes_(bytes) {}

  bool Make(const std::string& path, std::string* err) {
    if (links_ % kLinksPerSeed == 0 && !NewSeed(err)) return false;
    ++links_;
    if (::link(seed_.c_str(), path.c_str()) == 0) return true;
    // A file system without hard links gets copies.
    return WriteBytes(path, bytes_, err);
  }

 private:
  bool NewSeed(std::string* err) {
    seed_ = seed_folder_ + "/" + std::to_string(links_ / kLinksPerSeed) + seed_name_;
    return WriteBytes(seed_, bytes_, err);
  }

  std::string seed_folder_;
  std::string seed_name_;
  std::string_view bytes_;
  std::string seed_;
  std::int64_t links_ = 0;
};

// Mixing the index spreads the missing targets over the page instead of
// leaving them in runs of three; href and src are drawn independently.
bool SevenInTen(std::int64_t i, std::int64_t salt) { return (i * 7 + salt) % 10 < 7; }

}  // namespace

bool HrefTargetPresent(std::int64_t i) { return SevenInTen(i, 0); }
bool SrcTargetPresent(std::int64_t i) { return SevenInTen(i / 10, 3); }

GeneratedSite::GeneratedSite(std::string folder)
    : folder_(std::move(folder)), page_(folder_ + "/index.htm") {}

GeneratedSite::~GeneratedSite() {
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

std::unique_ptr<GeneratedSite> GeneratedSite::Create(std::int64_t lines, std::string* err) {
  std::string pattern = UserTempFolder() + "/quorvel-bench-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) {
    *err = SystemError("cannot create folder", pattern);
    return nullptr;
  }
  // From here the destructor removes whatever was made.
  std::unique_ptr<GeneratedSite> site(new GeneratedSite(pattern));
  const std::string& root = site->folder_;

  for (const std::string& folder : {root + "/seeds", root + "/docs", root + "/img"}) {
    if (!MakeFolder(folder, err)) return nullptr;
  }
  std::vector<std::string> doc_folders;
  std::vector<std::string> img_folders;
  for (int n = 0; n < kSiteFolders; ++n) {
    doc_folders.push_back("docs/s" + std::to_string(n) + "/");
    img_folders.push_back("img/s" + std::to_string(n) + "/");
    if (!MakeFolder(root + "/" + doc_folders.back(), err) ||
        !MakeFolder(root + "/" + img_folders.back(), err)) {
      return nullptr;
    }
  }

  std::FILE* page = std::fopen(site->page_.c_str(), "wb");
  if (page == nullptr) {
    *err = SystemError("cannot create", site->page_);
    return nullptr;
  }
  // Streamed, so the generator leaves no large buffer behind to blur the
  // memory figures taken after it.
  std::vector<char> buffer(1 << 20);
  std::setvbuf(page, buffer.data(), _IOFBF, buffer.size());

  TargetMaker documents(root + "/seeds", "page.htm", kDocumentBody);
  TargetMaker pictures(
      root + "/seeds", "pic.gif",
      std::string_view(reinterpret_cast<const char*>(kPictureBytes), sizeof kPictureBytes));
  SiteFigures& figures = site->figures_;
  bool ok = true;
  for (std::int64_t i = 1; i <= lines && ok; ++i) {
    const auto n = static_cast<std::size_t>(i % kSiteFolders);
    const std::string number = std::to_string(i);
    const std::string href = doc_folders[n] + "page" + number + ".htm";
    const std::string src = img_folders[n] + "pic" + number + ".gif";
    const int written =
        std::fprintf(page, "<p><a href=\"%s\">Page %s</a> <img src=\"%s\" alt=\"\"></p>\r\n",
                     href.c_str(), number.c_str(), src.c_str());
    if (written < 0) {
      *err = SystemError("cannot write", site->page_);
      ok = false;
      break;
    }
    figures.page_bytes += static_cast<std::uint64_t>(written);
    if (HrefTargetPresent(i)) {
      ok = documents.Make(root + "/" + href, err);
      ++figures.present_targets;
    } else {
      ++figures.missing_targets;
    }
    if (SrcTargetPresent(i)) {
      ok = ok && pictures.Make(root + "/" + src, err);
      ++figures.present_targets;
    } else {
      ++figures.missing_targets;
    }
  }
  if (std::fclose(page) != 0 && ok) {
    *err = SystemError("cannot write", site->page_);
    ok = false;
  }
  if (!ok) return nullptr;
  figures.lines = lines;
  return site;
}

}  // namespace quorvel::bench
