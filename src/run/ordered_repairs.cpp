#include "run/ordered_repairs.h"

namespace quorvel::run {

Status OrderedRepairs::Repair(const std::string& page, const std::string& link,
                              const std::string& out_file, const std::string& confine_folder) {
  if (inner_ == nullptr) return Error{"cannot repair " + link, "repairs are off"};
  {
    const std::lock_guard lock(mutex_);
    repairing_ = true;
    ++begun_;
  }
  Status made = inner_->Repair(page, link, out_file, confine_folder);
  // Before the repair counts as over: a check marked after it must not find
  // anchors read before it.
  site_.FilesChanged();
  const std::lock_guard lock(mutex_);
  repairing_ = false;
  return made;
}

std::optional<std::uint64_t> OrderedRepairs::Mark() const {
  const std::lock_guard lock(mutex_);
  if (repairing_) return std::nullopt;
  return begun_;
}

bool OrderedRepairs::Unchanged(std::optional<std::uint64_t> mark) const {
  const std::lock_guard lock(mutex_);
  return mark && *mark == begun_;
}

Status HeldRepairs::Repair(const std::string& /*page*/, const std::string& link,
                           const std::string& /*out_file*/, const std::string& /*confine_folder*/) {
  wanted_ = true;
  return Error{"cannot repair " + link, "repairs wait for the page's turn"};
}

}  // namespace quorvel::run
