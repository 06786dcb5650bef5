/*
 * Serves the pages of a run to Qt views as a flat table of five columns: name, rating, errors,
 * warnings and object count. data() answers the display, sort, alignment and icon roles from each
 * stored Page. A page that was never checked shows only its name and a not-checked text. AddPage
 * appends one page between the insert notifications, so attached views and proxies see the new
 * row; no shown method removes or edits rows.
 */
#include "gui/pages_model.h"

#include <utility>

#include "checker/object_display.h"
#include "resources/resources.h"
#include "resources/strings.h"
#include "run/run_totals.h"

namespace quorvel {

// The three row icons are made once here, and data() returns them for the page column of every
// row.
PagesModel::PagesModel(QObject* parent)
    : QAbstractTableModel(parent),
      checked_(resources::RowPicture(static_cast<int>(RowIcon::kDocument))),
      broken_(resources::RowPicture(static_cast<int>(RowIcon::kBrokenLink))),
      not_checked_(resources::RowPicture(static_cast<int>(RowIcon::kNotChecked))) {}

int PagesModel::rowCount(const QModelIndex& parent) const {
  // A flat table: only the invisible root has children, so any valid parent gets zero rows.
  return parent.isValid() ? 0 : static_cast<int>(pages_.size());
}

int PagesModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumnCount;
}

QVariant PagesModel::data(const QModelIndex& index, int role) const {
  // An index past the last page gets an empty variant instead of reading beyond pages_.
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const Page& page = pages_[static_cast<std::size_t>(index.row())];
  const RunOutcome& outcome = page.result.outcome;
  // run::SummaryOf is called on every data() call, whatever the role or column asked for.
  const qlonglong objects = run::SummaryOf(page.result.page.path, outcome).processed;
  const int column = index.column();
  if (role == Qt::DisplayRole) {
    if (column == kPage) return QString::fromStdString(page.result.page.name);
    // For an unchecked page, only the rating column has text (the not-checked text); the count
    // cells stay blank.
    if (!page.checked) {
      return column == kRating ? QString::fromUtf8(kNotCheckedText) : QVariant();
    }
    switch (column) {
      case kRating:
        // For example, a rating of 4 shows as "4/5".
        return QStringLiteral("%1/5").arg(outcome.rating);
      case kErrors:
        return QString::number(outcome.errors);
      case kWarnings:
        return QString::number(outcome.warnings);
      case kObjects:
        return QString::number(objects);
      default:
        return {};
    }
  }
  if (role == kSortRole) {
    if (column == kPage) return QString::fromStdString(page.result.page.name);
    // Unchecked pages sort as -1 in every numeric column, so in ascending order they come before a
    // rating of 0.
    if (!page.checked) return -1;
    switch (column) {
      case kRating:
        return outcome.rating;
      case kErrors:
        // The counts are returned as qlonglong, the same type as the object count, so the proxy
        // compares all count columns as numbers.
        return qlonglong{outcome.errors};
      case kWarnings:
        return qlonglong{outcome.warnings};
      default:
        // kObjects, and any other column, sorts by the object count.
        return objects;
    }
  }
  // Numbers are right-aligned; the name column keeps the default alignment.
  if (role == Qt::TextAlignmentRole && column != kPage) {
    return QVariant(Qt::AlignRight | Qt::AlignVCenter);
  }
  if (role == Qt::DecorationRole && column == kPage) {
    if (!page.checked) return not_checked_;
    // A checked page gets the broken icon when it has at least one error or a page-level error.
    return outcome.errors > 0 || outcome.page_error ? broken_ : checked_;
  }
  return {};
}

QVariant PagesModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Only horizontal display captions are given; vertical headers and other roles get nothing.
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case kPage:
      return QString::fromUtf8(strings::kProgressColumnPage);
    case kRating:
      return QString::fromUtf8(strings::kProgressColumnRating);
    case kErrors:
      return QString::fromUtf8(strings::kProgressColumnErrors);
    case kWarnings:
      return QString::fromUtf8(strings::kProgressColumnWarnings);
    case kObjects:
      return QString::fromUtf8(strings::kProgressColumnObjects);
    default:
      return {};
  }
}

int PagesModel::AddPage(Page page) {
  const int row = rowCount();
  // push_back sits between the insert notifications so proxies and views pick up the new row. The
  // returned number is the row index, which PageAt accepts.
  beginInsertRows({}, row, row);
  pages_.push_back(std::move(page));
  endInsertRows();
  return row;
}

}  // namespace quorvel
