#include "run/kept_target_table.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "run/content_digest.h"
#include "run/kept_bytes.h"
#include "run/ordered_pool.h"

namespace quorvel::run {

namespace {

constexpr std::size_t kBlockSize = std::size_t{1} << 20;

std::uint64_t AnswerDigest(TargetAnswer::Kind kind, std::string_view path,
                           std::string_view answer) {
  return DigestOf(path, DigestOf(answer, static_cast<std::uint64_t>(kind)));
}

}  // namespace

std::string KeptTargetTable::Entry(std::uint64_t id, const TargetAnswer& answer,
                                   const std::optional<FileStamp>& stamp) {
  ByteWriter out;
  out.Fixed64(0);
  out.Byte(static_cast<std::uint8_t>(answer.kind));
  out.Bytes(answer.path);
  out.Bytes(answer.answer);
  out.Byte(stamp ? 1 : 0);
  if (stamp) {
    out.Number(stamp->size);
    out.Signed(stamp->modified_ns);
    out.Signed(stamp->changed_ns);
  }
  std::string& bytes = out.bytes();
  const std::uint64_t digest = DigestOf(std::string_view(bytes).substr(8), id);
  for (std::size_t i = 0; i < 8; ++i) bytes[i] = static_cast<char>(digest >> (8 * i));
  return std::move(bytes);
}

std::size_t KeptTargetTable::PathHash::operator()(std::string_view path) const {
  return static_cast<std::size_t>(DigestOf(path));
}

std::string_view KeptTargetTable::Keep(std::string_view text) {
  if (text.size() > block_left_) {
    const std::size_t size = std::max(kBlockSize, text.size());
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(size));
    block_at_ = blocks_.back().get();
    block_left_ = size;
  }
  std::memcpy(block_at_, text.data(), text.size());
  const std::string_view kept(block_at_, text.size());
  block_at_ += text.size();
  block_left_ -= text.size();
  return kept;
}

bool KeptTargetTable::Load(std::uint64_t id, std::string_view entry) {
  if (kept_.empty()) kept_.reserve(1 << 16);
  next_id_ = std::max(next_id_, id + 1);
  ByteReader in(entry);
  const std::uint64_t digest = in.Fixed64();
  Kept kept;
  kept.id = id;
  const std::uint8_t kind = in.Byte();
  const std::string_view path = in.Bytes();
  const std::string_view answer = in.Bytes();
  if (in.Byte() != 0) {
    FileStamp stamp;
    stamp.size = in.Number();
    stamp.modified_ns = in.Signed();
    stamp.changed_ns = in.Signed();
    kept.stamp = stamp;
  }
  if (!in.ok() || !in.at_end() || kind < 1 || kind > 4 || digest != DigestOf(entry.substr(8), id)) {
    damaged_.push_back(id);
    return false;
  }
  kept.kind = static_cast<TargetAnswer::Kind>(kind);
  kept.path = Keep(path);
  kept.answer = Keep(answer);
  kept_.push_back(kept);
  return true;
}

std::optional<std::size_t> KeptTargetTable::IndexOf(std::uint64_t id) const {
  if (id >= index_of_id_.size() || index_of_id_[id] == 0) return std::nullopt;
  return index_of_id_[id] - 1;
}

Status KeptTargetTable::Check(int jobs, std::int64_t read_from_ns) {
  // Ids are never given again, so they outgrow the targets run after run:
  // far enough apart, the state is made anew rather than indexed.
  if (next_id_ > 8 * kept_.size() + (std::uint64_t{1} << 22)) {
    return Error{"the state has used up its target numbers", ""};
  }
  index_of_id_.assign(next_id_, 0);
  for (std::size_t i = 0; i < kept_.size(); ++i) {
    index_of_id_[kept_[i].id] = static_cast<std::uint32_t>(i + 1);
  }
  stands_.assign(kept_.size(), 0);
  named_.assign(kept_.size(), 0);
  restamp_.assign(kept_.size(), 0);

  looked_at_.reserve(kept_.size() / 2);
  // The questions about one path side by side, so it is looked at once.
  std::vector<std::pair<std::uint64_t, std::size_t>> by_path(kept_.size());
  for (std::size_t i = 0; i < kept_.size(); ++i) by_path[i] = {DigestOf(kept_[i].path), i};
  std::sort(by_path.begin(), by_path.end());
  // A slice at a time, each with its own lookup as a run's thread has, and
  // the stamps it saw.
  using Seen = std::vector<std::pair<std::string_view, FileStamp>>;
  constexpr std::size_t kSlice = 2048;
  std::size_t next_slice = 0;
  RunInOrder<Seen>(
      [&]() -> std::optional<std::size_t> {
        if (next_slice >= by_path.size()) return std::nullopt;
        const std::size_t first = next_slice;
        next_slice += kSlice;
        return first;
      },
      std::max(jobs, 1),
      [&](std::size_t first) {
        Seen seen;
        FileLookup lookup;
        std::string_view looked;
        std::optional<FileStamp> stamp;
        std::optional<ExactPath> exact;
        std::string path;
        for (std::size_t at = first; at < std::min(first + kSlice, by_path.size()); ++at) {
          const std::size_t i = by_path[at].second;
          Kept& kept = kept_[i];
          if (looked.data() == nullptr || looked != kept.path) {
            looked = kept.path;
            stamp.reset();
            exact.reset();
            path.assign(kept.path);
            if (struct stat info{}; ::stat(path.c_str(), &info) == 0) {
              if (S_ISREG(info.st_mode)) {
                stamp = StampOf(info);
                seen.emplace_back(kept.path, *stamp);
              }
              exact = ExactPath{S_ISDIR(info.st_mode), static_cast<std::uint64_t>(info.st_size)};
            }
          }
          if (kept.kind == TargetAnswer::Kind::kAnchors) {
            // Stamped before it is read, if it is read.
            if (stamp && kept.stamp == stamp && Trusted(*stamp, read_from_ns)) {
              stands_[i] = 1;
              continue;
            }
          }
          stands_[i] = AnswerStands(kept.kind, kept.path, kept.answer, lookup, exact) ? 1 : 0;
          if (stands_[i] != 0 && kept.kind == TargetAnswer::Kind::kAnchors && stamp != kept.stamp) {
            kept.stamp = stamp;
            restamp_[i] = 1;
          }
        }
        return seen;
      },
      [&](Seen&& seen) {
        for (const auto& [path, stamp] : seen) looked_at_.emplace(path, stamp);
      });
  return {};
}

std::optional<FileStamp> KeptTargetTable::LookedAt(std::string_view path) const {
  const auto it = looked_at_.find(path);
  if (it == looked_at_.end()) return std::nullopt;
  return it->second;
}

bool KeptTargetTable::Stands(std::uint64_t id) const {
  const std::optional<std::size_t> i = IndexOf(id);
  return i && stands_[*i] != 0;
}

void KeptTargetTable::Named(const std::vector<std::uint64_t>& ids) {
  for (const std::uint64_t id : ids) {
    if (const std::optional<std::size_t> i = IndexOf(id)) named_[*i] = 1;
  }
}

bool KeptTargetTable::Same(const Kept& kept, const TargetAnswer& answer) const {
  return kept.kind == answer.kind && kept.path == answer.path && kept.answer == answer.answer;
}

std::uint64_t KeptTargetTable::IdOf(TargetAnswer answer,
                                    std::optional<std::pair<std::uint64_t, std::string>>& added) {
  if (by_answer_.empty()) {
    by_answer_.reserve(2 * kept_.size() + 1024);
    for (std::size_t i = 0; i < kept_.size(); ++i) {
      by_answer_.emplace(AnswerDigest(kept_[i].kind, kept_[i].path, kept_[i].answer), i);
    }
  }
  const std::uint64_t digest = AnswerDigest(answer.kind, answer.path, answer.answer);
  const auto [first, last] = by_answer_.equal_range(digest);
  for (auto it = first; it != last; ++it) {
    const std::size_t i = it->second;
    if (i < kept_.size()) {
      if (Same(kept_[i], answer)) {
        named_[i] = 1;
        return kept_[i].id;
      }
    } else if (added_[i - kept_.size()] == answer) {
      return added_ids_[i - kept_.size()];
    }
  }
  const std::uint64_t id = next_id_++;
  // Stamped after the check read it: a change in between leaves a stamp
  // too new to trust, so the next run reads the page again.
  std::optional<FileStamp> stamp;
  if (answer.kind == TargetAnswer::Kind::kAnchors) stamp = StampOf(answer.path);
  added.emplace(id, Entry(id, answer, stamp));
  by_answer_.emplace(digest, kept_.size() + added_.size());
  added_.push_back(std::move(answer));
  added_ids_.push_back(id);
  return id;
}

std::vector<std::uint64_t> KeptTargetTable::Unnamed() const {
  std::vector<std::uint64_t> ids = damaged_;
  for (std::size_t i = 0; i < kept_.size() && i < named_.size(); ++i) {
    if (named_[i] == 0) ids.push_back(kept_[i].id);
  }
  return ids;
}

std::vector<std::pair<std::uint64_t, std::string>> KeptTargetTable::Restamped() const {
  std::vector<std::pair<std::uint64_t, std::string>> entries;
  for (std::size_t i = 0; i < kept_.size() && i < named_.size(); ++i) {
    if (restamp_[i] == 0 || named_[i] == 0) continue;
    const Kept& kept = kept_[i];
    const TargetAnswer answer{kept.kind, std::string(kept.path), std::string(kept.answer)};
    entries.emplace_back(kept.id, Entry(kept.id, answer, kept.stamp));
  }
  return entries;
}

}  // namespace quorvel::run
