/*
 * Tests ResultsModel only through its table interface, reading each column's shown text with
 * Column. Covers header-click sorting, filters moving or ending persistent indexes, sorted
 * insertion with replacement by id, and the link and tag roles.
 */
#include "gui/results_model.h"

#include <gtest/gtest.h>

#include <QPersistentModelIndex>
#include <string>
#include <vector>

namespace quorvel {
namespace {

/// An existing file when `size` is given, else a broken link.
LinkObject Row(const std::string& link, std::optional<std::uint64_t> size = std::nullopt,
               ObjectKind kind = ObjectKind::kOtherFile) {
  LinkObject object;
  object.link = link;
  object.size = size;
  // Without a size the kind argument is ignored and the row is a broken link.
  object.kind = size ? kind : ObjectKind::kBrokenLink;
  return object;
}

std::vector<std::string> Column(const ResultsModel& model, int column) {
  std::vector<std::string> cells;
  // Walks the rows on view, so filtered-out rows are absent from the result.
  for (int row = 0; row < model.rowCount(); ++row) {
    cells.push_back(model.index(row, column).data().toString().toStdString());
  }
  return cells;
}

using Cells = std::vector<std::string>;

TEST(ResultsModelTest, HeaderClicksFlipTheDirectionAndSizesCompareAsNumbers) {
  ResultsModel model;
  model.AddEntry(Row("b.htm", 20));
  model.AddEntry(Row("A.htm", 100));
  model.AddEntry(Row("c.htm", 3));
  model.AddEntry(Row("d.htm"));
  EXPECT_FALSE(model.IsSorted());
  // Unsorted, rows stand in the order they were added, and a missing size shows as "-".
  EXPECT_EQ(Column(model, ResultsModel::kSize), (Cells{"20", "100", "3", "-"}));

  // The first click sorts descending, whichever column; every click flips.
  model.SortByHeaderClick(ResultsModel::kSize);
  EXPECT_EQ(model.Direction(), Qt::DescendingOrder);
  // Descending puts "-" last, because an empty size compares lowest.
  EXPECT_EQ(Column(model, ResultsModel::kSize), (Cells{"100", "20", "3", "-"}));
  model.SortByHeaderClick(ResultsModel::kName);
  // A click on another column flips the direction too, so names sort ascending.
  EXPECT_EQ(model.Direction(), Qt::AscendingOrder);
  EXPECT_EQ(Column(model, ResultsModel::kName), (Cells{"A.htm", "b.htm", "c.htm", "d.htm"}));
  model.SortByHeaderClick(ResultsModel::kSize);
  // Two more clicks give descending then ascending, bringing "-" to the top.
  model.SortByHeaderClick(ResultsModel::kSize);
  EXPECT_EQ(Column(model, ResultsModel::kSize), (Cells{"-", "3", "20", "100"}));
}

// Views keep their current row through persistent indexes: a filter that
// leaves a row on view must move them with it, one that hides it must end
// them.
TEST(ResultsModelTest, AFilterKeepsTheRowsThatStayOnView) {
  ResultsModel model;
  model.AddEntry(Row("gone.htm"));
  model.AddEntry(Row("here.gif", 5));
  model.AddEntry(Row("also-gone.htm"));
  // Size 0 with kWebLink is present and not a problem, so the problems filter hides it while it
  // still counts as a web link.
  model.AddEntry(Row("http://example.com/", 0, ObjectKind::kWebLink));
  // broken points at also-gone.htm in the name column; present points at here.gif in the status
  // column.
  const QPersistentModelIndex broken(model.index(2, ResultsModel::kName));
  const QPersistentModelIndex present(model.index(1, ResultsModel::kStatus));
  EXPECT_EQ(model.WebLinkCount(), 1u);

  model.SetFilter(ResultsModel::Show::kProblems);
  EXPECT_EQ(Column(model, ResultsModel::kName), (Cells{"gone.htm", "also-gone.htm"}));
  // gone.htm stays first, so also-gone.htm moves up from row 2 to row 1.
  EXPECT_EQ(broken.row(), 1);
  EXPECT_EQ(broken.column(), ResultsModel::kName);
  // here.gif is no problem, so its persistent index ends.
  EXPECT_FALSE(present.isValid());

  model.SetFilter(ResultsModel::Show::kAll);
  // Back under kAll the row returns to row 2. Filtering never dropped the row, and the web link
  // count stays 1.
  EXPECT_EQ(broken.row(), 2);
  EXPECT_EQ(broken.data().toString(), "also-gone.htm");
  EXPECT_EQ(model.WebLinkCount(), 1u);
}

TEST(ResultsModelTest, OnceSortedRowsTakeTheirPlaceAndKeepTheirIds) {
  ResultsModel model;
  const std::size_t first = model.AddEntry(Row("m.htm"));
  const QPersistentModelIndex held = model.index(0, ResultsModel::kName);
  model.sort(ResultsModel::kName, Qt::AscendingOrder);
  // Added after a sort, each row goes straight to its sorted place: a.htm before m.htm, z.htm
  // after it, k.htm between.
  const std::size_t a = model.AddEntry(Row("a.htm"));
  model.AddEntry(Row("z.htm"));
  model.AddEntry(Row("k.htm"));
  EXPECT_EQ(Column(model, ResultsModel::kName), (Cells{"a.htm", "k.htm", "m.htm", "z.htm"}));
  EXPECT_EQ(held.data().toString(), "m.htm");

  model.sort(ResultsModel::kName, Qt::DescendingOrder);
  // Descending, n.htm goes between z.htm and m.htm, which pushes m.htm and its persistent index
  // down to row 2.
  model.AddEntry(Row("n.htm"));
  EXPECT_EQ(Column(model, ResultsModel::kName),
            (Cells{"z.htm", "n.htm", "m.htm", "k.htm", "a.htm"}));
  EXPECT_EQ(held.row(), 2);

  // The run updates rows by the id it was given, wherever they now stand.
  model.ReplaceEntry(a, Row("a.htm", 7));
  model.ReplaceEntry(first, Row("m.htm", 12));
  EXPECT_EQ(Column(model, ResultsModel::kSize), (Cells{"-", "-", "12", "-", "7"}));
}

TEST(ResultsModelTest, RowsOfferTheirLinkAndTag) {
  struct Case {
    LinkObject entry;
    std::string tag;
  };
  // The expected tags differ by kind: the broken link and the existing document carry one, the web
  // link and the picture carry none.
  const Case cases[] = {
      {Row("docs/new.htm"), "1"},
      {Row("http://example.com/a.htm", 0, ObjectKind::kWebLink), ""},
      {Row("pic.gif", 4, ObjectKind::kPresentSrc), ""},
      {Row("docs/a.htm", 4, ObjectKind::kExistingDocument), "3"},
  };
  ResultsModel model;
  for (const Case& c : cases) model.AddEntry(c.entry);
  // Unsorted, row i is the i-th row added, so it pairs with cases[i].
  for (int row = 0; row < model.rowCount(); ++row) {
    const Case& c = cases[row];
    const QModelIndex index = model.index(row, ResultsModel::kPath);
    EXPECT_EQ(index.data(ResultsModel::kLinkRole).toString().toStdString(), c.entry.link);
    EXPECT_EQ(index.data(ResultsModel::kTagRole).toString().toStdString(), c.tag);
  }
  // Headers come from the string table; only the status heading's text is checked.
  EXPECT_EQ(model.headerData(ResultsModel::kStatus, Qt::Horizontal).toString(), "Status");
}

}  // namespace
}  // namespace quorvel
