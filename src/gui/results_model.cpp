/*
 * Keeps every added row in entries_, indexed by a permanent id, and a separate display_ vector of
 * ids in the order views see. Views only ever see display_. Rows may be added held;
 * ShowHeldEntries then appends the batch, or, once the list is sorted, inserts each row at its
 * sorted place. Sorting and filtering rebuild display_ between layoutAboutToBeChanged and
 * layoutChanged and move persistent indexes by id, so selection and the current row survive.
 * ReplaceEntry inserts, removes or refreshes a single row as the current filter now judges it.
 * Display texts are built once per entry and reused for drawing, sorting and filtering.
 */
#include "gui/results_model.h"

#include <algorithm>

#include "foundation/text_utils.h"
#include "gui/list_order.h"
#include "resources/resources.h"
#include "resources/strings.h"

namespace quorvel {

namespace {

// web_links_ counts both kinds, so a web link later found broken stays counted.
bool IsWebLink(const LinkObject& object) {
  return object.kind == ObjectKind::kWebLink || object.kind == ObjectKind::kBrokenWebLink;
}

// Problem rows are the ones Show::kProblems keeps.
bool IsProblem(const LinkObject& object) {
  return object.kind == ObjectKind::kBrokenLink || object.kind == ObjectKind::kMissingSrc ||
         object.over_size_limit;
}

// kName, and any other column with no text field here, falls to the name. kLine in particular is
// never read here: data and RowLess handle it themselves.
const std::string& Cell(const ObjectTexts& entry, int column) {
  switch (column) {
    case ResultsModel::kPath:
      return entry.path;
    case ResultsModel::kSize:
      return entry.size;
    case ResultsModel::kStatus:
      return entry.status;
    default:
      return entry.name;
  }
}

}  // namespace

// Slot i holds picture number i + 1, matching the 1-based icon numbers data() looks up.
ResultsModel::ResultsModel(QObject* parent) : QAbstractTableModel(parent) {
  for (std::size_t i = 0; i < pictures_.size(); ++i) {
    pictures_[i] = resources::RowPicture(static_cast<int>(i) + 1);
  }
}

int ResultsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(display_.size());
}

int ResultsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumnCount;
}

QVariant ResultsModel::data(const QModelIndex& index, int role) const {
  // Guards against stale indexes whose row is past the rows now on view.
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const Entry& entry = entries_[display_[static_cast<std::size_t>(index.row())]];
  switch (role) {
    case Qt::DisplayRole:
      if (index.column() == kLine) return QString::number(entry.object.line);
      return QString::fromStdString(Cell(entry.texts, index.column()));
    case Qt::TextAlignmentRole:
      if (index.column() == kLine) return QVariant(Qt::AlignRight | Qt::AlignVCenter);
      return {};
    case Qt::DecorationRole:
      if (index.column() != kName || !entry.texts.icon) return {};
      {
        // Icon numbers are 1-based; a number outside 1..pictures_.size() shows no picture instead
        // of reading past the array.
        const int picture = static_cast<int>(*entry.texts.icon);
        if (picture < 1 || picture > static_cast<int>(pictures_.size())) return {};
        return pictures_[static_cast<std::size_t>(picture - 1)];
      }
    case kTagRole:
      return QString::fromStdString(entry.texts.tag);
    case kLinkRole:
      return QString::fromStdString(entry.object.link);
    default:
      return {};
  }
}

QVariant ResultsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case kName:
      return QString::fromUtf8(strings::kProgressColumnName);
    case kPath:
      return QString::fromUtf8(strings::kProgressColumnPath);
    case kSize:
      return QString::fromUtf8(strings::kProgressColumnSize);
    case kStatus:
      return QString::fromUtf8(strings::kProgressColumnStatus);
    case kLine:
      return QString::fromUtf8(strings::kProgressColumnLine);
    default:
      return {};
  }
}

// Compares two ids, not view rows, so it works whatever order display_ is in.
bool ResultsModel::RowLess(std::size_t a, std::size_t b) const {
  if (sort_column_ == kLine) {
    const std::int64_t left = entries_[a].object.line;
    const std::int64_t right = entries_[b].object.line;
    // Descending swaps the arguments instead of negating the result, which keeps the comparison
    // strict: equal values give false both ways, as stable_sort and upper_bound need.
    return direction_ == Qt::AscendingOrder ? left < right : right < left;
  }
  if (sort_column_ == kSize) {
    // Sizes compare as numbers; a row without one ("-") comes first.
    const std::optional<std::uint64_t>& left = entries_[a].object.size;
    const std::optional<std::uint64_t>& right = entries_[b].object.size;
    // An empty optional is less than any size, so a "-" row comes first ascending and last
    // descending. Sizes {20, 100, 3, none} sort descending as 100, 20, 3, -.
    return direction_ == Qt::AscendingOrder ? left < right : right < left;
  }
  const std::string& left = Cell(entries_[a].texts, sort_column_);
  const std::string& right = Cell(entries_[b].texts, sort_column_);
  // TextLess decides text order. The model test expects "A.htm" before "b.htm".
  return direction_ == Qt::AscendingOrder ? TextLess(left, right) : TextLess(right, left);
}

void ResultsModel::sort(int column, Qt::SortOrder order) {
  // Out-of-range columns change nothing and emit no signals.
  if (column < 0 || column >= kColumnCount) return;
  // Announced before any state changes, so views can save their state against the old rows.
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  sorted_ = true;
  sort_column_ = column;
  direction_ = order;

  // Each persistent index is turned into the id under it before display_ is reordered, since rows
  // move but ids do not.
  const QModelIndexList before = persistentIndexList();
  std::vector<std::size_t> ids;
  ids.reserve(static_cast<std::size_t>(before.size()));
  for (const QModelIndex& index : before)
    ids.push_back(display_[static_cast<std::size_t>(index.row())]);

  // Stable, so rows that compare equal keep the order they had.
  std::stable_sort(display_.begin(), display_.end(),
                   [this](std::size_t a, std::size_t b) { return RowLess(a, b); });

  if (!before.isEmpty()) {
    // Indexed by id, so it is sized by entries_. Every id of a persistent index came from
    // display_, and sorting keeps the same ids, so each lookup finds a real row.
    std::vector<int> row_of(entries_.size());
    for (std::size_t row = 0; row < display_.size(); ++row) {
      row_of[display_[row]] = static_cast<int>(row);
    }
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i) {
      // Only the row changes; a persistent index keeps its column.
      after.append(index(row_of[ids[static_cast<std::size_t>(i)]], before[i].column()));
    }
    changePersistentIndexList(before, after);
  }
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ResultsModel::SortByHeaderClick(int column) {
  // HeaderClickOrder derives the next column and direction from whether the list is sorted and
  // from the current column and direction.
  const HeaderClickOrder next = HeaderClickOrder{sorted_, sort_column_, direction_}.Clicked(column);
  sort(next.column, next.direction);
}

std::size_t ResultsModel::AddEntry(const LinkObject& object, bool held) {
  // The id is the entry's place in entries_. Entries are never removed, so an id always names the
  // same row.
  const std::size_t id = entries_.size();
  entries_.push_back({object, DisplayTexts(object)});
  if (IsWebLink(object)) ++web_links_;
  // An unheld add also puts earlier held rows on view, because ShowHeldEntries works from
  // first_held_ to the end.
  if (!held) ShowHeldEntries();
  return id;
}

void ResultsModel::ShowHeldEntries() {
  // first_held_ equals entries_.size() when nothing is waiting.
  if (first_held_ >= entries_.size()) return;
  std::vector<std::size_t> held;
  for (std::size_t id = first_held_; id < entries_.size(); ++id) {
    // Rows the current filter hides stay in entries_ and come on view when a later filter shows
    // them.
    if (Shown(id)) held.push_back(id);
  }
  // Moved past the batch even when none passes the filter, so hidden held rows are not examined
  // again.
  first_held_ = entries_.size();
  if (held.empty()) return;
  if (sorted_) {
    // One insert signal per row, since each lands at a different place.
    for (std::size_t id : held) ShowInPlace(id);
    return;
  }
  // Unsorted, the held rows are the newest: they go at the end in one piece.
  const int first = static_cast<int>(display_.size());
  // With 5 rows on view and 3 held rows passing the filter, rows 5 to 7 are inserted.
  beginInsertRows({}, first, first + static_cast<int>(held.size()) - 1);
  display_.insert(display_.end(), held.begin(), held.end());
  endInsertRows();
}

void ResultsModel::ReplaceEntry(std::size_t id, const LinkObject& object) {
  if (id >= entries_.size()) return;
  // Adjusted for both the old and the new kind: a web link replaced by a broken web link leaves
  // the count as it was.
  if (IsWebLink(entries_[id].object)) --web_links_;
  if (IsWebLink(object)) ++web_links_;
  entries_[id] = {object, DisplayTexts(object)};
  // A held row has no place in display_ yet; ShowHeldEntries judges it later with the new data.
  if (id >= first_held_) return;  // goes on view with the rest of its batch
  const auto found = PlaceOf(id);
  const bool shown = Shown(id);
  // Not on view but now passing the filter: inserted. On view but now failing: removed. On view
  // and still passing: refreshed where it stands, even if its sort key changed.
  if (found == display_.end()) {
    if (shown) ShowInPlace(id);
    return;
  }
  const int row = static_cast<int>(found - display_.begin());
  if (!shown) {
    beginRemoveRows({}, row, row);
    display_.erase(found);
    endRemoveRows();
    return;
  }
  emit dataChanged(index(row, 0), index(row, kColumnCount - 1));
}

bool ResultsModel::Shown(std::size_t id) const {
  const Entry& entry = entries_[id];
  switch (show_) {
    case Show::kAll:
      return true;
    case Show::kProblems:
      return IsProblem(entry.object);
    case Show::kTextContains:
      // The text filter looks at the link as written and at the status text only.
      return FindIgnoreCaseAscii(entry.object.link, filter_text_) != std::string_view::npos ||
             FindIgnoreCaseAscii(entry.texts.status, filter_text_) != std::string_view::npos;
  }
  // Reached only if show_ holds a value outside the enum; such a row is shown.
  return true;
}

std::vector<std::size_t>::iterator ResultsModel::PlaceOf(std::size_t id) {
  // Until the first sort or filter a row's id is its place.
  if (id < display_.size() && display_[id] == id)
    return display_.begin() + static_cast<std::ptrdiff_t>(id);
  return std::find(display_.begin(), display_.end(), id);
}

void ResultsModel::ShowInPlace(std::size_t id) {
  // Ids grow as rows are added, so unsorted the run's order is the order of
  // ids; sorted, a row goes after the rows it equals, as if it had been there
  // when the list was sorted.
  const auto place =
      sorted_ ? std::upper_bound(display_.begin(), display_.end(), id,
                                 [this](std::size_t a, std::size_t b) { return RowLess(a, b); })
              : std::lower_bound(display_.begin(), display_.end(), id);
  const int row = static_cast<int>(place - display_.begin());
  beginInsertRows({}, row, row);
  display_.insert(place, id);
  endInsertRows();
}

void ResultsModel::SetFilter(Show show, const std::string& text) {
  // A change of layout, not a reset: views follow the rows that stay.
  emit layoutAboutToBeChanged();
  // The same id capture as in sort, taken before display_ is rebuilt.
  const QModelIndexList before = persistentIndexList();
  std::vector<std::size_t> ids;
  ids.reserve(static_cast<std::size_t>(before.size()));
  for (const QModelIndex& index : before) {
    ids.push_back(display_[static_cast<std::size_t>(index.row())]);
  }

  // The rebuild walks every entry, held ones included, so held rows that pass come on view now and
  // nothing is left waiting.
  first_held_ = entries_.size();
  show_ = show;
  filter_text_ = text;
  display_.clear();
  for (std::size_t id = 0; id < entries_.size(); ++id) {
    if (Shown(id)) display_.push_back(id);
  }
  // display_ was rebuilt in id order, so a sorted list must be sorted again.
  if (sorted_) {
    std::stable_sort(display_.begin(), display_.end(),
                     [this](std::size_t a, std::size_t b) { return RowLess(a, b); });
  }

  if (!before.isEmpty()) {
    // -1 marks ids the new filter hides. Their persistent indexes end as invalid indexes, while
    // the rest follow their rows.
    std::vector<int> row_of(entries_.size(), -1);
    for (std::size_t row = 0; row < display_.size(); ++row) {
      row_of[display_[row]] = static_cast<int>(row);
    }
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i) {
      const int row = row_of[ids[static_cast<std::size_t>(i)]];
      after.append(row < 0 ? QModelIndex() : index(row, before[i].column()));
    }
    changePersistentIndexList(before, after);
  }
  emit layoutChanged();
}

const LinkObject& ResultsModel::EntryAt(int row) const {
  // No bounds check: callers must pass a row on view.
  return entries_[display_[static_cast<std::size_t>(row)]].object;
}

void ResultsModel::MarkRepaired(int row, std::uint64_t size) {
  // Rows outside the view are ignored.
  if (row < 0 || row >= rowCount()) return;
  Entry& entry = entries_[display_[static_cast<std::size_t>(row)]];
  entry.object.repaired_after_run = true;
  entry.object.size = size;
  // The texts are rebuilt from the changed object, so status, size and picture all follow the
  // repaired flag.
  entry.texts = DisplayTexts(entry.object);
  // Only columns kName to kStatus change, for display and decoration; the line column is
  // untouched. The row keeps its place even when sorted by size.
  emit dataChanged(index(row, kName), index(row, kStatus), {Qt::DisplayRole, Qt::DecorationRole});
}

}  // namespace quorvel
