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
  object.kind = size ? kind : ObjectKind::kBrokenLink;
  return object;
}

std::vector<std::string> Column(const ResultsModel& model, int column) {
  std::vector<std::string> cells;
  for (int row = 0; row < model.rowCount(); ++row) {
    cells.push_back(model.index(row, column).data().toString().toStdString());
  }
  return cells;
}

using Cells = std::vector<std::string>;

ResultsModel::Filter Shows(bool errors, bool warnings, bool web, std::string text = {},
                           int page = -1) {
  ResultsModel::Filter filter;
  filter.errors = errors;
  filter.warnings = warnings;
  filter.web = web;
  filter.text = std::move(text);
  filter.page = page;
  return filter;
}

TEST(ResultsModelTest, HeaderClicksFlipTheDirectionAndSizesCompareAsNumbers) {
  ResultsModel model;
  model.AddEntry(Row("b.htm", 20));
  model.AddEntry(Row("A.htm", 100));
  model.AddEntry(Row("c.htm", 3));
  model.AddEntry(Row("d.htm"));
  EXPECT_FALSE(model.IsSorted());
  EXPECT_EQ(Column(model, ResultsModel::kSize), (Cells{"20", "100", "3", "-"}));

  // The first click sorts descending, whichever column; every click flips.
  model.SortByHeaderClick(ResultsModel::kSize);
  EXPECT_EQ(model.Direction(), Qt::DescendingOrder);
  EXPECT_EQ(Column(model, ResultsModel::kSize), (Cells{"100", "20", "3", "-"}));
  model.SortByHeaderClick(ResultsModel::kName);
  EXPECT_EQ(model.Direction(), Qt::AscendingOrder);
  EXPECT_EQ(Column(model, ResultsModel::kName), (Cells{"A.htm", "b.htm", "c.htm", "d.htm"}));
  model.SortByHeaderClick(ResultsModel::kSize);
  model.SortByHeaderClick(ResultsModel::kSize);
  EXPECT_EQ(Column(model, ResultsModel::kSize), (Cells{"-", "3", "20", "100"}));
}

// Views keep their current row through persistent indexes: a filter that
// leaves a row on view must move them with it, one that hides it must end
// them. The toggles go by the findings' severity, so every kind of finding
// is reached, whatever its row's kind.
TEST(ResultsModelTest, AFilterKeepsTheRowsThatStayOnView) {
  ResultsModel model;
  model.AddEntry(Row("gone.htm"));
  model.AddEntry(Row("here.gif", 5));
  model.AddEntry(Row("also-gone.htm"));
  model.AddEntry(Row("http://example.com/", 0, ObjectKind::kWebLink));
  model.AddEntry(Row("page.htm#top", 0, ObjectKind::kBrokenAnchor));
  model.AddSeverity(0, Severity::kError);
  model.AddSeverity(2, Severity::kError);
  model.AddSeverity(4, Severity::kError);
  model.AddSeverity(1, Severity::kWarning);  // a size or letter-case warning
  EXPECT_EQ(model.WebLinkCount(), 1u);
  const ResultsModel::Counts counts = model.CountsOf(-1);
  EXPECT_EQ(counts.errors, 3u);
  EXPECT_EQ(counts.warnings, 1u);
  EXPECT_EQ(counts.web, 1u);

  struct Case {
    ResultsModel::Filter filter;
    Cells shown;
  };
  const Case cases[] = {
      {Shows(true, false, false), {"gone.htm", "also-gone.htm", "page.htm#top"}},
      {Shows(false, true, false), {"here.gif"}},
      {Shows(false, true, true), {"here.gif", "http://example.com/"}},
      {Shows(true, false, false, "ALSO"), {"also-gone.htm"}},
  };
  for (const Case& c : cases) {
    model.SetFilter(c.filter);
    EXPECT_EQ(Column(model, ResultsModel::kName), c.shown) << c.filter.text;
  }
  model.SetFilter({});
  const QPersistentModelIndex broken(model.index(2, ResultsModel::kName));
  const QPersistentModelIndex present(model.index(1, ResultsModel::kStatus));
  model.SetFilter(Shows(true, false, false));
  EXPECT_EQ(broken.row(), 1);
  EXPECT_EQ(broken.column(), ResultsModel::kName);
  EXPECT_FALSE(present.isValid());

  model.SetFilter({});
  EXPECT_EQ(broken.row(), 2);
  EXPECT_EQ(broken.data().toString(), "also-gone.htm");
  EXPECT_EQ(model.WebLinkCount(), 1u);
}

// A site's rows carry their page: a page's filter shows its rows alone, and
// the toggles count what they reach on it.
TEST(ResultsModelTest, APageShowsItsOwnRows) {
  ResultsModel model;
  model.AddEntry(Row("a.htm"), false, 0);
  model.AddEntry(Row("b.htm"), false, 1);
  model.AddEntry(Row("http://example.com/", 0, ObjectKind::kWebLink), false, 1);
  model.AddSeverity(1, Severity::kError);
  model.SetFilter(Shows(false, false, false, {}, 1));
  EXPECT_EQ(Column(model, ResultsModel::kName), (Cells{"b.htm", "http://example.com/"}));
  EXPECT_EQ(model.CountsOf(0).errors, 0u);
  EXPECT_EQ(model.CountsOf(1).errors, 1u);
  EXPECT_EQ(model.CountsOf(1).web, 1u);
}

// While web links are asked, those without an answer say so and look
// disabled; once answered, or once the asking is over, they look as usual.
TEST(ResultsModelTest, PendingWebRowsLookPending) {
  ResultsModel model;
  const std::size_t waiting = model.AddEntry(Row("http://a.example/", 0, ObjectKind::kWebLink));
  model.AddEntry(Row("here.gif", 5));
  model.SetAsking(true);
  const QModelIndex status = model.index(0, ResultsModel::kStatus);
  EXPECT_EQ(status.data().toString(), "Waiting for an answer");
  EXPECT_TRUE(status.data(Qt::ForegroundRole).isValid());
  EXPECT_FALSE(model.index(1, ResultsModel::kStatus).data(Qt::ForegroundRole).isValid());
  LinkObject answered = Row("http://a.example/", 0, ObjectKind::kWebLink);
  answered.web = WebLinkStatus{};
  answered.web->asked = true;
  model.ReplaceEntry(waiting, answered);
  EXPECT_EQ(status.data().toString(), "Web link");
  EXPECT_FALSE(status.data(Qt::ForegroundRole).isValid());
}

TEST(ResultsModelTest, OnceSortedRowsTakeTheirPlaceAndKeepTheirIds) {
  ResultsModel model;
  const std::size_t first = model.AddEntry(Row("m.htm"));
  const QPersistentModelIndex held = model.index(0, ResultsModel::kName);
  model.sort(ResultsModel::kName, Qt::AscendingOrder);
  const std::size_t a = model.AddEntry(Row("a.htm"));
  model.AddEntry(Row("z.htm"));
  model.AddEntry(Row("k.htm"));
  EXPECT_EQ(Column(model, ResultsModel::kName), (Cells{"a.htm", "k.htm", "m.htm", "z.htm"}));
  EXPECT_EQ(held.data().toString(), "m.htm");

  model.sort(ResultsModel::kName, Qt::DescendingOrder);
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
  const Case cases[] = {
      {Row("docs/new.htm"), "1"},
      {Row("http://example.com/a.htm", 0, ObjectKind::kWebLink), ""},
      {Row("pic.gif", 4, ObjectKind::kPresentSrc), ""},
      {Row("docs/a.htm", 4, ObjectKind::kExistingDocument), "3"},
  };
  ResultsModel model;
  for (const Case& c : cases) model.AddEntry(c.entry);
  for (int row = 0; row < model.rowCount(); ++row) {
    const Case& c = cases[row];
    const QModelIndex index = model.index(row, ResultsModel::kPath);
    EXPECT_EQ(index.data(ResultsModel::kLinkRole).toString().toStdString(), c.entry.link);
    EXPECT_EQ(index.data(ResultsModel::kTagRole).toString().toStdString(), c.tag);
  }
  EXPECT_EQ(model.headerData(ResultsModel::kStatus, Qt::Horizontal).toString(), "Status");
}

}  // namespace
}  // namespace quorvel
