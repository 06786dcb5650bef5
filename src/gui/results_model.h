#pragma once

#include <QAbstractTableModel>
#include <QIcon>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "checker/link_object.h"
#include "checker/object_display.h"

namespace quorvel {

/// The results list: one row per linked object, in the order the run met
/// them until the user sorts. Once sorted, the list stays sorted: added rows
/// take their place in the order. Changed rows keep their place. A filter
/// hides rows from view; it changes neither the rows nor their ids.
class ResultsModel final : public QAbstractTableModel {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(ResultsModel)

 public:
  enum Column { kName = 0, kPath, kSize, kStatus, kLine, kColumnCount };
  /// The row's hidden tag, as a QString.
  static constexpr int kTagRole = Qt::UserRole + 1;
  /// The row's link as written on the page, as a QString.
  static constexpr int kLinkRole = Qt::UserRole + 2;

  /// Which rows are on view.
  enum class Show { kAll, kProblems, kTextContains };

  explicit ResultsModel(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  /// Sorts by `column` in `order` and keeps the list sorted from now on.
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

  /// Adds a row and returns its id, which stays with the row however the
  /// list is sorted. With `held`, the row waits for ShowHeldEntries, so a
  /// run's rows reach the view in a few batches rather than one by one.
  std::size_t AddEntry(const LinkObject& object, bool held = false);
  /// Puts the rows AddEntry held on view.
  void ShowHeldEntries();
  /// Replaces the row with the id AddEntry gave; unknown ids are ignored.
  void ReplaceEntry(std::size_t id, const LinkObject& object);
  /// The row at `row` as the user sees the list; `row` must be valid.
  const LinkObject& EntryAt(int row) const;
  /// The repaired picture, status and new size; the tag stays as it was.
  void MarkRepaired(int row, std::uint64_t size);

  /// Sorts as a click on the heading of `column` does: the direction flips
  /// on every click, whichever column, so the first click sorts descending.
  void SortByHeaderClick(int column);
  bool IsSorted() const { return sorted_; }
  /// Shows every row, only the problems (broken links, missing pictures,
  /// objects over their size limit), or the rows whose link or status
  /// contains `text` (ASCII case ignored). Rows that stay on view keep
  /// their selection and the current row.
  void SetFilter(Show show, const std::string& text = {});
  /// Every row the run added, shown or not.
  std::size_t EntryCount() const { return entries_.size(); }
  /// The rows of web links the run added, shown or not.
  std::size_t WebLinkCount() const { return web_links_; }
  int SortColumn() const { return sort_column_; }
  Qt::SortOrder Direction() const { return direction_; }

 private:
  bool RowLess(std::size_t a, std::size_t b) const;
  bool Shown(std::size_t id) const;
  /// The place of `id` in `display_`, or display_.end().
  std::vector<std::size_t>::iterator PlaceOf(std::size_t id);
  /// Puts `id` on view at its place among the rows shown.
  void ShowInPlace(std::size_t id);

  /// A row and its display texts, made once so sorting compares text only.
  struct Entry {
    LinkObject object;
    ObjectTexts texts;
  };
  std::vector<Entry> entries_;
  std::size_t web_links_ = 0;
  /// Ids of `entries_` in the order the user sees them.
  std::vector<std::size_t> display_;
  /// Ids from here on were added held and are not on view yet.
  std::size_t first_held_ = 0;
  bool sorted_ = false;
  int sort_column_ = kName;
  Qt::SortOrder direction_ = Qt::AscendingOrder;
  Show show_ = Show::kAll;
  std::string filter_text_;  // lower case
  std::array<QIcon, 8> pictures_;
};

}  // namespace quorvel
