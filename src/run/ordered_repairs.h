#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "checker/run_interfaces.h"
#include "checker/site_context.h"

namespace quorvel::run {

/// The repairs of a run over many pages, made one at a time in page order
/// while the pages are checked side by side. A page may be checked ahead of
/// its turn with HeldRepairs standing in for the repairer; that check stands
/// when it wanted no repair and no repair began since it started (Mark, then
/// Unchanged in the page's turn): it then saw the files as the pages before
/// it left them. Otherwise the page is checked again in its turn, with this
/// repairer, so a later page sees what earlier ones created and no document
/// is made twice, whatever number of pages run at once.
class OrderedRepairs final : public BrokenLinkRepairer {
 public:
  /// `inner` makes the documents (none: every repair fails); `site` is told
  /// after each repair that files changed.
  OrderedRepairs(BrokenLinkRepairer* inner, SiteContext& site) : inner_(inner), site_(site) {}

  /// Called only in a page's turn, so one repair is made at a time.
  Status Repair(const std::string& page, const std::string& link, const std::string& out_file,
                const std::string& confine_folder) override;

  /// Where the repairs stand as a check ahead of its turn starts; none while
  /// a repair is being made, since the files are then half changed.
  std::optional<std::uint64_t> Mark() const;
  /// True when no repair began since `mark` was taken (false for no mark).
  bool Unchanged(std::optional<std::uint64_t> mark) const;

 private:
  BrokenLinkRepairer* inner_;
  SiteContext& site_;
  mutable std::mutex mutex_;
  std::uint64_t begun_ = 0;
  bool repairing_ = false;
};

/// Stands in for the repairer while a page is checked ahead of its turn: it
/// makes nothing and notes that the page wanted a repair.
class HeldRepairs final : public BrokenLinkRepairer {
 public:
  Status Repair(const std::string& page, const std::string& link, const std::string& out_file,
                const std::string& confine_folder) override;

  bool wanted() const { return wanted_; }

 private:
  bool wanted_ = false;
};

}  // namespace quorvel::run
