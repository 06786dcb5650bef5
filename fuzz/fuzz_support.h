#pragma once

#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "foundation/file_ops.h"

/// What the fuzz targets share: a scratch folder made once per process and
/// small file helpers that abort on failure, so a broken set-up is never
/// mistaken for a finding.
namespace quorvel::fuzz {

inline const std::string& ScratchFolder() {
  static const std::string folder = [] {
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && base[0] != '\0' ? base : "/tmp") + "/quorvel-fuzz-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    return pattern;
  }();
  return folder;
}

/// The system's file operations without fsync: scratch files need not reach
/// the disk, and a sync per input would leave the fuzzer waiting on it.
class UnsyncedFileOps final : public FileOps {
 public:
  int MakeTemp(std::string& pattern) override { return system_.MakeTemp(pattern); }
  int OpenNameless(const std::string& folder, mode_t mode) override {
    return system_.OpenNameless(folder, mode);
  }
  int LinkNameless(int fd, const std::string& path) override {
    return system_.LinkNameless(fd, path);
  }
  int Link(const std::string& from, const std::string& to) override {
    return system_.Link(from, to);
  }
  ssize_t Write(int fd, const void* data, size_t size) override {
    return system_.Write(fd, data, size);
  }
  int Fsync(int /*fd*/) override { return 0; }
  int Close(int fd) override { return system_.Close(fd); }
  int Rename(const std::string& from, const std::string& to) override {
    return system_.Rename(from, to);
  }
  int Unlink(const std::string& path) override { return system_.Unlink(path); }

 private:
  SystemFileOps system_;
};

/// Puts UnsyncedFileOps in place for the whole process.
inline void SkipSyncs() {
  static UnsyncedFileOps ops;
  static const ScopedFileOps use(ops);
}

inline void WriteScratch(const std::string& path, std::string_view contents) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
  if (!out) std::abort();
}

inline std::string ReadScratch(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void Check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
  }
}

}  // namespace quorvel::fuzz
