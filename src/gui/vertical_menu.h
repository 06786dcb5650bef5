#pragma once

#include <QIcon>
#include <QString>
#include <QWidget>
#include <vector>

class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace quorvel {

/// A column of captioned bars; the open bar shows its items as large icons
/// with captions under them. Bars and items are numbered from 1. Captions
/// and icons are set for the current bar and item, as the window that fills
/// the menu works through it bar by bar.
class VerticalMenu final : public QWidget {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(VerticalMenu)

 public:
  explicit VerticalMenu(int bar_count, QWidget* parent = nullptr);

  void SetCurrentBar(int bar);
  int CurrentBar() const { return current_bar_; }
  void SetCurrentItem(int item);
  int CurrentItem() const { return current_item_; }

  void SetBarCaption(const QString& caption);
  /// Sets the caption of the current item, making the item when it is new.
  void SetItemCaption(const QString& caption);
  void SetItemIcon(const QIcon& icon);
  QString ItemCaption() const;

  /// Shows the items of `bar`, as a click on its caption does.
  void OpenBar(int bar);
  int OpenedBar() const { return opened_bar_; }
  /// Chooses an item as a click on it does.
  void ChooseItem(int bar, int item);

  QToolButton* ItemButton(int bar, int item) const;
  QPushButton* BarButton(int bar) const;

 signals:
  void itemChosen(int bar, int item);

 private:
  struct Bar {
    QPushButton* caption = nullptr;
    QWidget* items = nullptr;
    QVBoxLayout* items_layout = nullptr;
    std::vector<QToolButton*> buttons;
  };
  QToolButton* CurrentButton(bool create);

  std::vector<Bar> bars_;
  int current_bar_ = 1;
  int current_item_ = 1;
  int opened_bar_ = 1;
};

}  // namespace quorvel
