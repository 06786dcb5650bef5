#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/error.h"
#include "run/file_stamp.h"
#include "run/kept_targets.h"

namespace quorvel::run {

/// The targets of a kept state by number: each question a page's check
/// asked the disk, with the answer it had. A number always stands for one
/// question and one answer; a new answer gets a new number, so a page's
/// record keeps meaning what it meant when it was written.
///
/// A run loads the kept ones, checks them, and then, one page at a time,
/// asks whether a number still stands and which number an answer has.
class KeptTargetTable final {
 public:
  /// A target as the state keeps it: `Entry` makes its bytes.
  static std::string Entry(std::uint64_t id, const TargetAnswer& answer,
                           const std::optional<FileStamp>& stamp);

  /// Takes a kept target; false when its entry is damaged (it is then as
  /// good as missing, and goes at the end).
  bool Load(std::uint64_t id, std::string_view entry);
  /// After the last Load: asks each kept question again, `jobs` at once,
  /// each path looked at once. Stamps changed before `read_from_ns`
  /// (Trusted) spare reading a page for its anchors. Fails when the numbers
  /// ran out.
  Status Check(int jobs, std::int64_t read_from_ns);
  /// The stamp Check saw of the regular file `path` names exactly, if it
  /// looked at it: the pages of a site are most targets, so a run needs no
  /// look of its own at them.
  std::optional<FileStamp> LookedAt(std::string_view path) const;

  /// Whether the kept target `id` still has its answer.
  bool Stands(std::uint64_t id) const;
  /// The page being shown again names these kept targets.
  void Named(const std::vector<std::uint64_t>& ids);
  /// The number of `answer`: a target's with the same question and answer,
  /// or a new one, whose entry goes to `added`.
  std::uint64_t IdOf(TargetAnswer answer,
                     std::optional<std::pair<std::uint64_t, std::string>>& added);

  /// What the end of a run changes: the kept targets no page named any
  /// more, and those whose stamp is new.
  std::vector<std::uint64_t> Unnamed() const;
  std::vector<std::pair<std::uint64_t, std::string>> Restamped() const;
  std::size_t damaged() const { return damaged_.size(); }

 private:
  /// A kept target; its texts live in blocks_.
  struct Kept {
    std::uint64_t id = 0;
    TargetAnswer::Kind kind = TargetAnswer::Kind::kSize;
    std::string_view path;
    std::string_view answer;
    std::optional<FileStamp> stamp;
  };
  std::string_view Keep(std::string_view text);
  std::optional<std::size_t> IndexOf(std::uint64_t id) const;
  bool Same(const Kept& kept, const TargetAnswer& answer) const;

  /// The kept targets' texts, in blocks that never move.
  std::vector<std::unique_ptr<char[]>> blocks_;
  std::size_t block_left_ = 0;
  char* block_at_ = nullptr;

  std::vector<Kept> kept_;
  std::vector<std::uint64_t> damaged_;
  std::uint64_t next_id_ = 1;
  /// After Check, read side by side: the index + 1 of each id's target (0
  /// for none; ids are given one after another, so this is as dense as a
  /// table can be) and whether it stands.
  std::vector<std::uint32_t> index_of_id_;
  std::vector<std::uint8_t> stands_;
  struct PathHash {
    std::size_t operator()(std::string_view path) const;
  };
  std::unordered_map<std::string_view, FileStamp, PathHash> looked_at_;
  /// One thread at a time: which kept targets a page named, whose stamp is
  /// new, the added ones, and every target by a digest of its question and
  /// answer (added ones after the kept ones), made when first asked.
  std::vector<std::uint8_t> named_;
  std::vector<std::uint8_t> restamp_;
  std::vector<TargetAnswer> added_;
  std::vector<std::uint64_t> added_ids_;
  std::unordered_multimap<std::uint64_t, std::size_t> by_answer_;
};

}  // namespace quorvel::run
