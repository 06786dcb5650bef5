/*
 * Holds the targets of a kept state, each an id naming a path and the answers the checks got about
 * it, and decides which ids a page's answers map to. LoadAndCheck reads entries through Loaded,
 * asks their questions again on worker threads through CheckOne, and then indexes the targets by
 * id and by path. IdsOf and TargetOf match each path's answers to a standing target or make a new
 * one, and Entry encodes the entries they write. Keep copies texts into blocks_ so the targets'
 * string_views stay valid. Unnamed and Restamped read named_by_id_, which Named and TargetOf set,
 * so they belong after every page has had its turn.
 */
#include "run/kept_target_table.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <tuple>
#include <utility>

#include "run/content_digest.h"
#include "run/kept_bytes.h"
#include "run/ordered_pool.h"

namespace quorvel::run {

namespace {

// Blocks are 1 MiB; a text longer than that gets a block of its own size.
constexpr std::size_t kBlockSize = std::size_t{1} << 20;

// Kinds start at 1, so kSize maps to 0x02 and kAnchors to 0x10; together the four bits make the
// 0x1E that Loaded accepts.
std::uint8_t Bit(TargetAnswer::Kind kind) {
  return static_cast<std::uint8_t>(1U << static_cast<unsigned>(kind));
}

// The fixed order in which answers are written to and read from an entry; Entry and Loaded must
// walk it the same way.
constexpr TargetAnswer::Kind kAllKinds[] = {TargetAnswer::Kind::kSize, TargetAnswer::Kind::kFolder,
                                            TargetAnswer::Kind::kName,
                                            TargetAnswer::Kind::kAnchors};

}  // namespace

std::size_t KeptTargetTable::PathHash::operator()(std::string_view path) const {
  return static_cast<std::size_t>(DigestOf(path));
}

std::string KeptTargetTable::Entry(const Target& target) {
  // Layout: an 8-byte digest, the path, the asked byte, one byte string per asked kind in
  // kAllKinds order, a stamp flag and, when it is set, the stamp's size and two times.
  ByteWriter out;
  out.Fixed64(0);
  out.Bytes(target.path);
  out.Byte(target.asked);
  for (const TargetAnswer::Kind kind : kAllKinds) {
    if ((target.asked & Bit(kind)) != 0) out.Bytes(Answer(target, kind));
  }
  out.Byte(target.stamp ? 1 : 0);
  if (target.stamp) {
    out.Number(target.stamp->size);
    out.Signed(target.stamp->modified_ns);
    out.Signed(target.stamp->changed_ns);
  }
  std::string& bytes = out.bytes();
  // The digest covers everything after its own 8 bytes and is seeded with the id, so an entry
  // stored under another id fails Loaded's check.
  const std::uint64_t digest = DigestOf(std::string_view(bytes).substr(8), target.id);
  // Written low byte first into the placeholder reserved at the start.
  for (std::size_t i = 0; i < 8; ++i) bytes[i] = static_cast<char>(digest >> (8 * i));
  return std::move(bytes);
}

std::string_view KeptTargetTable::Keep(std::string_view text) {
  if (text.size() > block_left_) {
    // A text that does not fit starts a fresh block, and the rest of the old one goes unused;
    // blocks are never freed or moved, so earlier views stay valid.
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

std::optional<KeptTargetTable::Target> KeptTargetTable::Loaded(std::uint64_t id,
                                                               std::string_view entry) {
  // Raised even for an entry that turns out damaged, so its id is never given again.
  next_id_ = std::max(next_id_, id + 1);
  ByteReader in(entry);
  const std::uint64_t digest = in.Fixed64();
  Target target;
  target.id = id;
  const std::string_view path = in.Bytes();
  target.asked = in.Byte();
  for (const TargetAnswer::Kind kind : kAllKinds) {
    if ((target.asked & Bit(kind)) != 0) {
      Answer(target, kind) = in.Bytes();
    }
  }
  if (in.Byte() != 0) {
    FileStamp stamp;
    stamp.size = in.Number();
    stamp.modified_ns = in.Signed();
    stamp.changed_ns = in.Signed();
    target.stamp = stamp;
  }
  constexpr std::uint8_t kKnown = 0x1E;
  // An entry is damaged if reading ran short or left bytes over, if it asked nothing or set an
  // unknown bit, or if its digest does not match; its id goes to damaged_, and Unnamed reports it.
  if (!in.ok() || !in.at_end() || target.asked == 0 || (target.asked & ~kKnown) != 0 ||
      digest != DigestOf(entry.substr(8), id)) {
    damaged_.push_back(id);
    return std::nullopt;
  }
  // The views read so far point into `entry`, which stands only until the source's next call, so
  // they are copied once the entry has passed every check.
  target.path = Keep(path);
  for (std::string_view& answer : target.answers) {
    if (!answer.empty()) answer = Keep(answer);
  }
  return target;
}

void KeptTargetTable::CheckOne(Target& target, FileLookup& lookup, std::int64_t read_from_ns,
                               std::string& path) {
  // The lookups take a std::string, so the path is copied into the caller's buffer, which is
  // reused across a slice.
  path.assign(target.path);
  // Hashed here on the worker threads, so IndexKeptPaths need not hash each path again.
  target.path_hash = DigestOf(target.path);
  std::optional<FileStamp> stamp;
  std::optional<ExactPath> exact;
  // One stat of the path as written serves every question: only a regular file gets a stamp, which
  // also becomes `seen` for LookedAt, while folders still fill `exact`.
  if (struct stat info{}; lookup.StatExact(path, info)) {
    if (S_ISREG(info.st_mode)) {
      stamp = StampOf(info);
      target.seen = stamp;
    }
    exact = ExactPath{S_ISDIR(info.st_mode), static_cast<std::uint64_t>(info.st_size)};
  }
  target.stands = true;
  for (const TargetAnswer::Kind kind : kAllKinds) {
    if ((target.asked & Bit(kind)) == 0) continue;
    const std::string_view answer = Answer(target, kind);
    // The anchors are the only question that reads a page; a current stamp equal to the kept one
    // and Trusted against read_from_ns skips the read. A missing stamp on either side never
    // matches, so such a page is read again.
    if (kind == TargetAnswer::Kind::kAnchors) {
      // Stamped before it is read, if it is read.
      if (stamp && target.stamp == stamp && Trusted(*stamp, read_from_ns)) continue;
      if (!AnswerStands(kind, target.path, answer, lookup, exact)) {
        target.stands = false;
        break;
      }
      // The page still gives the same anchors but its stamp moved, so the entry is rewritten with
      // the new stamp.
      if (stamp != target.stamp) {
        target.stamp = stamp;
        target.rewrite = true;
      }
      continue;
    }
    if (!AnswerStands(kind, target.path, answer, lookup, exact)) {
      target.stands = false;
      break;
    }
  }
  // A target that no longer stands is not rewritten, even if its stamp changed before the failing
  // answer.
  if (!target.stands) target.rewrite = false;
}

Status KeptTargetTable::LoadAndCheck(const KeptTargetSource& next, int jobs,
                                     std::int64_t read_from_ns) {
  // A slice is read while the slices before it are checked: reading the
  // file takes one thread, and the others look at the targets meanwhile.
  struct Slice {
    std::vector<Target> targets;
  };
  std::optional<Error> failure;
  bool read_all = false;
  RunInOrder<Slice>(
      [&]() -> std::optional<Slice> {
        Slice slice;
        slice.targets.reserve(kSlice);
        // RunInOrder calls this one call at a time (under its mutex when threaded), so Loaded's
        // changes to next_id_, damaged_ and blocks_ never overlap. Damaged entries add nothing, so
        // reading goes on until the slice holds kSlice targets or the source ends or fails. Every
        // slice but the last is therefore full, as Kept's i / kSlice indexing needs.
        while (slice.targets.size() < kSlice && !read_all && !failure) {
          auto entry = next();
          if (!entry) {
            failure = entry.error();
          } else if (!*entry) {
            read_all = true;
          } else if (std::optional<Target> target = Loaded((*entry)->first, (*entry)->second)) {
            slice.targets.push_back(*target);
          }
        }
        // An empty slice ends the pool; after read_all or a failure every later call returns here.
        if (slice.targets.empty()) return std::nullopt;
        return slice;
      },
      std::max(jobs, 1),
      [read_from_ns](Slice slice) {
        // Each slice with its own lookup, as a run's thread has.
        FileLookup lookup;
        std::string path;
        for (Target& target : slice.targets) CheckOne(target, lookup, read_from_ns, path);
        return slice;
      },
      [&](Slice&& slice) {
        // Slices arrive in the order they were read, so a kept target's index is its position
        // among the entries that loaded.
        kept_ += slice.targets.size();
        slices_.push_back(std::move(slice.targets));
      });
  if (failure) {
    // Nothing of a state that could not be read is kept.
    slices_.clear();
    kept_ = 0;
    return *failure;
  }

  // Ids are never given again, so they outgrow the targets run after run:
  // far enough apart, the state is made anew rather than indexed.
  if (next_id_ > 8 * kept_ + (std::uint64_t{1} << 22)) {
    // With kept_ = 1000 the limit is 8000 + 4194304 = 4202304; a next id above it fails the load.
    return Error{"the state has used up its target numbers", ""};
  }
  // Both tables cover ids below next_id_ at load time; ids that TargetOf gives later fall outside
  // them, so Stands answers false for them and Named skips them.
  stands_by_id_.assign(next_id_, 0);
  named_by_id_.assign(next_id_, 0);
  for (std::size_t i = 0; i < kept_; ++i) {
    stands_by_id_[Kept(i).id] = Kept(i).stands ? 1 : 0;
  }
  IndexKeptPaths();
  return {};
}

void KeptTargetTable::IndexKeptPaths() {
  // At least 1024 slots and at least twice kept_, a power of two so `mask` can replace a modulo:
  // 3000 kept targets get 8192 slots. At most half full, the table always has a free slot, so
  // every probe ends.
  std::size_t slots = 1024;
  while (slots < 2 * kept_) slots *= 2;
  by_kept_path_.assign(slots, {});
  const std::size_t mask = slots - 1;
  // In reverse, so each path's targets are chained in the order they came.
  for (std::size_t i = kept_; i-- > 0;) {
    Target& target = Kept(i);
    for (std::size_t at = target.path_hash & mask;; at = (at + 1) & mask) {
      PathSlot& slot = by_kept_path_[at];
      // slot.first holds index + 1, so 0 marks a free slot even when the index is 0.
      if (slot.first == 0) {
        slot = {static_cast<std::uint32_t>(target.path_hash), static_cast<std::uint32_t>(i + 1)};
        break;
      }
      // Only the low 32 bits of the hash are stored; comparing the paths settles a collision.
      if (slot.hash == static_cast<std::uint32_t>(target.path_hash) &&
          Kept(slot.first - 1).path == target.path) {
        // The target links to the previous head and becomes the new one; because indices are
        // walked downward, the head ends at the lowest index.
        target.same_path = slot.first;
        slot.first = static_cast<std::uint32_t>(i + 1);
        break;
      }
    }
  }
}

std::uint32_t KeptTargetTable::FirstKept(std::string_view path, std::uint64_t hash) const {
  // Before LoadAndCheck the index is empty, and no path has a kept target.
  if (by_kept_path_.empty()) return 0;
  const std::size_t mask = by_kept_path_.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const PathSlot& slot = by_kept_path_[at];
    if (slot.first == 0) return 0;
    if (slot.hash == static_cast<std::uint32_t>(hash) && Kept(slot.first - 1).path == path) {
      return slot.first;
    }
  }
}

std::optional<FileStamp> KeptTargetTable::LookedAt(std::string_view path) const {
  const std::uint64_t hash = DigestOf(path);
  // Every target on a path's chain stats the same path; the first one that saw a regular file
  // answers.
  for (std::uint32_t i = FirstKept(path, hash); i != 0; i = Kept(i - 1).same_path) {
    if (Kept(i - 1).seen) return Kept(i - 1).seen;
  }
  return std::nullopt;
}

bool KeptTargetTable::Stands(std::uint64_t id) const {
  return id < stands_by_id_.size() && stands_by_id_[id] != 0;
}

void KeptTargetTable::Named(const std::vector<std::uint64_t>& ids) {
  for (const std::uint64_t id : ids) {
    if (id < named_by_id_.size()) named_by_id_[id] = 1;
  }
}

std::size_t KeptTargetTable::TargetOf(std::span<const TargetAnswer> answers,
                                      std::vector<std::pair<std::uint64_t, std::string>>& written) {
  // IdsOf passes a non-empty span whose answers share one path, one per kind.
  const std::string_view path = answers.front().path;
  // The kept targets of the path first, then the ones this run added.
  std::vector<std::size_t> candidates;
  for (std::uint32_t i = FirstKept(path, DigestOf(path)); i != 0; i = Kept(i - 1).same_path) {
    // A kept target that no longer stands is on its way out.
    if (Kept(i - 1).stands) candidates.push_back(i - 1);
  }
  const auto [first, last] = added_by_path_.equal_range(path);
  for (auto it = first; it != last; ++it) candidates.push_back(it->second);
  // A candidate agrees when each kind it already asked has the same answer, and kinds it lacks
  // don't count: a target with size "+42" agrees with size "+42" and name "=", and gains the name
  // answer.
  for (const std::size_t index : candidates) {
    Target& target = At(index);
    bool agrees = true;
    for (const TargetAnswer& answer : answers) {
      if ((target.asked & Bit(answer.kind)) != 0 && Answer(target, answer.kind) != answer.answer) {
        agrees = false;
      }
    }
    if (!agrees) continue;
    bool grown = false;
    for (const TargetAnswer& answer : answers) {
      // A kind the target has not asked is added to it, and its existing answers are left
      // untouched, so pages that already name the id keep their meaning.
      if ((target.asked & Bit(answer.kind)) != 0) continue;
      Answer(target, answer.kind) = Keep(answer.answer);
      target.asked |= Bit(answer.kind);
      grown = true;
      // Stamped after the check read it: a change in between leaves a stamp
      // too new to trust, so the next run reads the page again.
      if (answer.kind == TargetAnswer::Kind::kAnchors) target.stamp = StampOf(answer.path);
    }
    if (grown) written.emplace_back(target.id, Entry(target));
    // Only kept ids have a place in named_by_id_.
    if (index < kept_) named_by_id_[target.id] = 1;
    return index;
  }
  Target target;
  // No candidate agreed: the new id lies past every id loaded, damaged or not.
  target.id = next_id_++;
  target.path = Keep(path);
  for (const TargetAnswer& answer : answers) {
    Answer(target, answer.kind) = Keep(answer.answer);
    target.asked |= Bit(answer.kind);
    if (answer.kind == TargetAnswer::Kind::kAnchors) target.stamp = StampOf(answer.path);
  }
  target.stands = true;
  written.emplace_back(target.id, Entry(target));
  added_.push_back(target);
  // The index follows the kept ones, as At expects; added_ is a deque, so earlier added targets
  // keep their address.
  added_by_path_.emplace(target.path, kept_ + added_.size() - 1);
  return kept_ + added_.size() - 1;
}

std::vector<std::uint64_t> KeptTargetTable::IdsOf(
    std::vector<TargetAnswer> answers,
    std::vector<std::pair<std::uint64_t, std::string>>& written) {
  // A page asks about a target once per link to it: the answers of one
  // path side by side, each kind once.
  std::sort(answers.begin(), answers.end(), [](const TargetAnswer& a, const TargetAnswer& b) {
    return std::tie(a.path, a.kind) < std::tie(b.path, b.kind);
  });
  answers.erase(std::unique(answers.begin(), answers.end()), answers.end());
  std::vector<std::uint64_t> ids;
  std::size_t start = 0;
  while (start < answers.size()) {
    // One answer per kind: a path asked twice with two answers (the file
    // changed meanwhile) gets two targets.
    std::size_t end = start + 1;
    // A group grows while the path stays the same and the kind changes, and the same kind a second
    // time starts a new group. For "a.html", size "+10", size "+12" and name "=" in that order
    // make [size +10] and [size +12, name =], which become two targets.
    while (end < answers.size() && answers[end].path == answers[start].path &&
           answers[end].kind != answers[end - 1].kind) {
      ++end;
    }
    ids.push_back(At(TargetOf(std::span(answers).subspan(start, end - start), written)).id);
    start = end;
  }
  // Sorted with repeats removed, so each id appears once.
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
}

std::vector<std::uint64_t> KeptTargetTable::Unnamed() const {
  // Damaged ids are always listed, then every kept id no page named; this reads named_by_id_, so
  // it needs LoadAndCheck first.
  std::vector<std::uint64_t> ids = damaged_;
  for (std::size_t i = 0; i < kept_; ++i) {
    if (named_by_id_[Kept(i).id] == 0) ids.push_back(Kept(i).id);
  }
  return ids;
}

std::vector<std::pair<std::uint64_t, std::string>> KeptTargetTable::Restamped() const {
  std::vector<std::pair<std::uint64_t, std::string>> entries;
  for (std::size_t i = 0; i < kept_; ++i) {
    // Only targets whose stamp CheckOne moved and that some page still names.
    if (Kept(i).rewrite && named_by_id_[Kept(i).id] != 0) {
      entries.emplace_back(Kept(i).id, Entry(Kept(i)));
    }
  }
  return entries;
}

}  // namespace quorvel::run
