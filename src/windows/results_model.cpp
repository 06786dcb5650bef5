/*
 * Backs the results list with two vectors: entries_ holds each row once in the order AddEntry met
 * it, and display_ holds indexes into entries_ in the order shown. Ids therefore never change,
 * while sort, AddEntry and ReplaceEntry map between id and visible row. Display texts are made
 * once per entry, and sorting compares them as text without regard to ASCII case, keeping
 * persistent indexes on their rows across a sort.
 */
#include "windows/results_model.h"

#include <algorithm>

#include "resources/resources.h"
#include "resources/strings.h"

namespace quorvel {

namespace {

// Any column other than path, size or status, kName included, gives the name.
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

unsigned char FoldAscii(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}

// The list compares cells as text without regard to ASCII case, so sizes
// sort as text too ("100" before "20").
bool TextLess(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return FoldAscii(x) < FoldAscii(y); });
}

}  // namespace

// Picture numbers start at 1, so pictures_[0] holds picture 1; data maps back with picture - 1.
ResultsModel::ResultsModel(QObject* parent) : QAbstractTableModel(parent) {
  for (std::size_t i = 0; i < pictures_.size(); ++i) {
    pictures_[i] = resources::RowPicture(static_cast<int>(i) + 1);
  }
}

int ResultsModel::rowCount(const QModelIndex& parent) const {
  // A flat table: only the invisible root has rows.
  return parent.isValid() ? 0 : static_cast<int>(display_.size());
}

int ResultsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumnCount;
}

QVariant ResultsModel::data(const QModelIndex& index, int role) const {
  // Rows past the end give an empty value instead of indexing display_.
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const Entry& entry = entries_[display_[static_cast<std::size_t>(index.row())]];
  switch (role) {
    case Qt::DisplayRole:
      return QString::fromStdString(Cell(entry.texts, index.column()));
    case Qt::DecorationRole:
      if (index.column() != kName || !entry.texts.icon) return {};
      {
        const int picture = static_cast<int>(*entry.texts.icon);
        // Numbers outside 1 to 8, such as 0 or 9, show no picture.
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
    default:
      return {};
  }
}

// Takes entry ids, not rows; descending swaps the arguments, so equal cells still compare false
// both ways and stable_sort stays stable.
bool ResultsModel::RowLess(std::size_t a, std::size_t b) const {
  const std::string& left = Cell(entries_[a].texts, sort_column_);
  const std::string& right = Cell(entries_[b].texts, sort_column_);
  return direction_ == Qt::AscendingOrder ? TextLess(left, right) : TextLess(right, left);
}

void ResultsModel::sort(int column, Qt::SortOrder order) {
  if (column < 0 || column >= kColumnCount) return;
  // Views must hear of the change before display_ moves.
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  sorted_ = true;
  sort_column_ = column;
  direction_ = order;

  // Persistent indexes are noted by entry id before sorting, since their row numbers go stale.
  const QModelIndexList before = persistentIndexList();
  std::vector<std::size_t> ids;
  ids.reserve(static_cast<std::size_t>(before.size()));
  for (const QModelIndex& index : before)
    ids.push_back(display_[static_cast<std::size_t>(index.row())]);

  // Stable, so rows that compare equal keep the order they had.
  std::stable_sort(display_.begin(), display_.end(),
                   [this](std::size_t a, std::size_t b) { return RowLess(a, b); });

  if (!before.isEmpty()) {
    // Inverse of display_, entry id to new row: if display_ becomes {2,0,1}, row_of[0] is 1, so an
    // index that sat on entry 0 moves to row 1.
    std::vector<int> row_of(entries_.size());
    for (std::size_t row = 0; row < display_.size(); ++row) {
      row_of[display_[row]] = static_cast<int>(row);
    }
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i) {
      after.append(index(row_of[ids[static_cast<std::size_t>(i)]], before[i].column()));
    }
    changePersistentIndexList(before, after);
  }
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ResultsModel::SortByHeaderClick(int column) {
  // The flip ignores the column: after Name ascending, a click on Size sorts Size descending.
  sort(column, direction_ == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder);
}

// The new id is entries_.size() before the push, so ids run 0, 1, 2 in arrival order.
std::size_t ResultsModel::AddEntry(const LinkObject& object) {
  const std::size_t id = entries_.size();
  entries_.push_back({object, DisplayTexts(object)});
  auto place = display_.end();
  if (sorted_) {
    // After the rows it equals, as if it had been there when the list was sorted.
    place = std::upper_bound(display_.begin(), display_.end(), id,
                             [this](std::size_t a, std::size_t b) { return RowLess(a, b); });
  }
  const int row = static_cast<int>(place - display_.begin());
  // beginInsertRows comes before the insert so views see the list as it was.
  beginInsertRows({}, row, row);
  display_.insert(place, id);
  endInsertRows();
  return id;
}

void ResultsModel::ReplaceEntry(std::size_t id, const LinkObject& object) {
  if (id >= entries_.size()) return;
  // The row keeps its place even if its new texts would sort elsewhere.
  entries_[id] = {object, DisplayTexts(object)};
  // Until the first sort a row's id is its place.
  auto found = display_.begin() + static_cast<std::ptrdiff_t>(id);
  // Before any sort display_[id] is id and the lookup is direct; after one, it searches. display_
  // and entries_ have the same length, so the first read stays in range.
  if (*found != id) found = std::find(display_.begin(), display_.end(), id);
  const int row = static_cast<int>(found - display_.begin());
  emit dataChanged(index(row, 0), index(row, kColumnCount - 1));
}

// No bounds check; TakeRow checks the row before calling this.
const LinkObject& ResultsModel::EntryAt(int row) const {
  return entries_[display_[static_cast<std::size_t>(row)]].object;
}

// Only the texts change, so the row stays put even when sorted by size; only name to size columns
// are signalled, for text and picture.
void ResultsModel::MarkRepaired(int row, std::uint64_t size) {
  if (row < 0 || row >= rowCount()) return;
  Entry& entry = entries_[display_[static_cast<std::size_t>(row)]];
  entry.object.repaired_after_run = true;
  entry.object.size = size;
  entry.texts = DisplayTexts(entry.object);
  emit dataChanged(index(row, kName), index(row, kSize), {Qt::DisplayRole, Qt::DecorationRole});
}

}  // namespace quorvel
