#pragma once

#include <QAbstractTableModel>
#include <QIcon>
#include <cstddef>
#include <vector>

#include "checker/run_interfaces.h"
#include "run/run_events.h"

namespace quorvel {

/// The pages of a site run, one row each in the order they were done,
/// then those a cancelled run never reached. Views sort and filter it
/// through a proxy (kSortRole).
class PagesModel final : public QAbstractTableModel {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(PagesModel)

 public:
  enum Column { kPage = 0, kRating, kErrors, kWarnings, kObjects, kColumnCount };
  /// Names sort as text, the counts as numbers; a page not checked sorts
  /// below every rating.
  static constexpr int kSortRole = Qt::UserRole + 1;

  struct Page {
    run::PageResult result;
    bool checked = true;
    /// The page's rows in the results model: ids first_row to
    /// first_row + rows - 1.
    std::size_t first_row = 0;
    std::size_t rows = 0;
    std::vector<Finding> findings;
  };

  explicit PagesModel(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

  /// Adds a page at the end and returns its number.
  int AddPage(Page page);
  const Page& PageAt(int number) const { return pages_[static_cast<std::size_t>(number)]; }
  const std::vector<Page>& Pages() const { return pages_; }

 private:
  std::vector<Page> pages_;
  QIcon checked_, broken_, not_checked_;
};

}  // namespace quorvel
