#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/error.h"
#include "run/file_stamp.h"
#include "run/kept_targets.h"

namespace quorvel::run {

/// Gives the kept targets' numbers and entries one at a time, nullopt after
/// the last; an entry stands until the next call.
using KeptTargetSource =
    std::function<Result<std::optional<std::pair<std::uint64_t, std::string_view>>>()>;

/// The targets of a kept state by number: a path with the answers the
/// checks had to the questions they asked about it (its size, whether it is
/// a folder, its name on disk, its anchors). The answers a number stands
/// for never change, so a page's record keeps meaning what it meant when it
/// was written; a question asked anew about the path may be added to them,
/// which can only make the pages naming it checked again more often.
///
/// A run loads the kept ones, checks them, and then, one page at a time,
/// asks whether a number still stands and which number a page's answers
/// have.
class KeptTargetTable final {
 public:
  /// Takes the kept targets `next` gives, and asks each kept question
  /// again, `jobs` at once, each path looked at once. A damaged entry is as
  /// good as missing, and goes at the end. Stamps changed before
  /// `read_from_ns` (Trusted) spare reading a page for its anchors. Fails
  /// when `next` does or the numbers ran out.
  Status LoadAndCheck(const KeptTargetSource& next, int jobs, std::int64_t read_from_ns);
  /// The stamp LoadAndCheck saw of the regular file `path` names exactly, if it
  /// looked at it: the pages of a site are most targets, so a run needs no
  /// look of its own at them.
  std::optional<FileStamp> LookedAt(std::string_view path) const;

  /// Whether the kept target `id` still has its answers.
  bool Stands(std::uint64_t id) const;
  /// The page being shown again names these kept targets.
  void Named(const std::vector<std::uint64_t>& ids);
  /// The numbers of a checked page's `answers` (any order, repeats
  /// allowed), each path's answers under one number where they agree with
  /// a target that stands; the entries of new or grown targets go to
  /// `written`.
  std::vector<std::uint64_t> IdsOf(std::vector<TargetAnswer> answers,
                                   std::vector<std::pair<std::uint64_t, std::string>>& written);

  /// What the end of a run changes: the kept targets no page named any
  /// more, and the entries of those whose stamp is new.
  std::vector<std::uint64_t> Unnamed() const;
  std::vector<std::pair<std::uint64_t, std::string>> Restamped() const;
  std::size_t damaged() const { return damaged_.size(); }

 private:
  static constexpr std::size_t kKinds = 4;
  /// A target; its texts live in blocks_.
  struct Target {
    std::uint64_t id = 0;
    std::string_view path;
    std::uint64_t path_hash = 0;
    /// The stamp LoadAndCheck saw of the regular file at `path`.
    std::optional<FileStamp> seen;
    /// The index + 1 of the next kept target with the same path, 0 after
    /// the last.
    std::uint32_t same_path = 0;
    /// The answers by kind (Answer); `asked` says which there are.
    std::array<std::string_view, kKinds> answers{};
    std::uint8_t asked = 0;
    /// The anchors' page as it was read, to tell it unchanged without
    /// reading it again.
    std::optional<FileStamp> stamp;
    /// Kept targets: it still stands, its entry changes.
    bool stands = false;
    bool rewrite = false;
  };
  struct PathHash {
    std::size_t operator()(std::string_view path) const;
  };
  /// A path's slot in `by_kept_path_`: the low half of its hash, and the
  /// index + 1 of its first kept target (0 for a free slot).
  struct PathSlot {
    std::uint32_t hash = 0;
    std::uint32_t first = 0;
  };
  /// The answer of `kind` among a target's answers.
  static std::string_view& Answer(Target& target, TargetAnswer::Kind kind) {
    return target.answers[static_cast<std::size_t>(kind) - 1];
  }
  static std::string_view Answer(const Target& target, TargetAnswer::Kind kind) {
    return target.answers[static_cast<std::size_t>(kind) - 1];
  }

  static std::string Entry(const Target& target);
  /// The kept target an entry holds, none when it is damaged.
  std::optional<Target> Loaded(std::uint64_t id, std::string_view entry);
  /// Asks `target`'s questions again, its path copied to `path` to be
  /// looked at.
  static void CheckOne(Target& target, FileLookup& lookup, std::int64_t read_from_ns,
                       std::string& path);
  /// Indexes the kept targets by path.
  void IndexKeptPaths();
  /// The index + 1 of the first kept target with `path` (of `hash`), 0
  /// for none.
  std::uint32_t FirstKept(std::string_view path, std::uint64_t hash) const;
  std::string_view Keep(std::string_view text);
  /// The target for one path's `answers` (one per kind).
  std::size_t TargetOf(std::span<const TargetAnswer> answers,
                       std::vector<std::pair<std::uint64_t, std::string>>& written);

  /// The targets' texts, in blocks that never move.
  std::vector<std::unique_ptr<char[]>> blocks_;
  std::size_t block_left_ = 0;
  char* block_at_ = nullptr;

  /// The kept targets, which never move once checked, as Replay reads them
  /// side by side, in the slices they were checked in (each kSlice long
  /// but the last); the ones this run added, and the index of either kind
  /// (added ones after the kept ones).
  static constexpr std::size_t kSlice = 1024;
  std::vector<std::vector<Target>> slices_;
  std::size_t kept_ = 0;
  std::deque<Target> added_;
  Target& Kept(std::size_t i) { return slices_[i / kSlice][i % kSlice]; }
  const Target& Kept(std::size_t i) const { return slices_[i / kSlice][i % kSlice]; }
  Target& At(std::size_t i) { return i < kept_ ? Kept(i) : added_[i - kept_]; }
  std::vector<std::uint64_t> damaged_;
  std::uint64_t next_id_ = 1;
  /// After LoadAndCheck, by id (ids are given one after another, so this is
  /// as dense as a table can be): whether each kept id still stands, read
  /// side by side by Replay, and whether a page shown again names it, which
  /// every page's turn sets.
  std::vector<std::uint8_t> stands_by_id_;
  std::vector<std::uint8_t> named_by_id_;
  /// The kept targets by path, open addressing over a power of two.
  std::vector<PathSlot> by_kept_path_;
  /// The targets this run added, by path.
  std::unordered_multimap<std::string_view, std::size_t, PathHash> added_by_path_;
};

}  // namespace quorvel::run
