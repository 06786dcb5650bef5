/*
 * Builds a column of bars, each a caption button followed by a panel of items, and shows only the
 * open bar's panel. Callers first set a current bar and item, then give that item its caption or
 * icon; item buttons are made on demand up to the current item. A click on a caption opens its
 * bar. A click on an item moves the current bar and item to it and emits itemChosen.
 */
#include "gui/vertical_menu.h"

#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorvel {

VerticalMenu::VerticalMenu(int bar_count, QWidget* parent) : QWidget(parent) {
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Dark);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(1, 1, 1, 1);
  layout->setSpacing(1);
  for (int i = 0; i < bar_count; ++i) {
    Bar bar;
    bar.caption = new QPushButton(this);
    bar.caption->setFocusPolicy(Qt::StrongFocus);
    const int number = i + 1;
    // Each bar's 1-based number is captured by value, so every caption opens its own bar.
    connect(bar.caption, &QPushButton::clicked, this, [this, number] { OpenBar(number); });
    bar.items = new QWidget(this);
    bar.items_layout = new QVBoxLayout(bar.items);
    bar.items_layout->setContentsMargins(0, 4, 0, 4);
    bar.items_layout->setSpacing(6);
    // The stretch stays last: buttons are inserted ahead of it, so they stack from the top.
    bar.items_layout->addStretch();
    layout->addWidget(bar.caption);
    // The open bar's panel takes all the spare height, while a hidden panel takes no space.
    layout->addWidget(bar.items, 1);
    bars_.push_back(bar);
  }
  OpenBar(1);
}

void VerticalMenu::SetCurrentBar(int bar) {
  // An out-of-range bar is ignored, and the previous current bar stays.
  if (bar >= 1 && bar <= static_cast<int>(bars_.size())) current_bar_ = bar;
}

void VerticalMenu::SetCurrentItem(int item) {
  if (item >= 1) current_item_ = item;
}

void VerticalMenu::SetBarCaption(const QString& caption) {
  bars_[static_cast<std::size_t>(current_bar_ - 1)].caption->setText(caption);
}

QToolButton* VerticalMenu::CurrentButton(bool create) {
  Bar& bar = bars_[static_cast<std::size_t>(current_bar_ - 1)];
  // Gaps are filled in order: setting item 3 on a bar with one button makes item 2 and item 3, and
  // item 2 stays blank.
  while (create && static_cast<int>(bar.buttons.size()) < current_item_) {
    auto* button = new QToolButton(bar.items);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setIconSize(QSize(32, 32));
    button->setFocusPolicy(Qt::StrongFocus);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    const int bar_number = current_bar_;
    // An item's number is its place in the bar, and its click lambda keeps that number.
    const int item_number = static_cast<int>(bar.buttons.size()) + 1;
    connect(button, &QToolButton::clicked, this,
            [this, bar_number, item_number] { ChooseItem(bar_number, item_number); });
    // Inserting at the button count puts the new button after the existing ones and before the
    // stretch.
    bar.items_layout->insertWidget(static_cast<int>(bar.buttons.size()), button);
    bar.buttons.push_back(button);
  }
  if (static_cast<int>(bar.buttons.size()) < current_item_) return nullptr;
  return bar.buttons[static_cast<std::size_t>(current_item_ - 1)];
}

void VerticalMenu::SetItemCaption(const QString& caption) { CurrentButton(true)->setText(caption); }

void VerticalMenu::SetItemIcon(const QIcon& icon) { CurrentButton(true)->setIcon(icon); }

QString VerticalMenu::ItemCaption() const {
  // ItemButton never creates a button, so an item not yet made gives an empty caption.
  const QToolButton* button = ItemButton(current_bar_, current_item_);
  return button ? button->text() : QString();
}

void VerticalMenu::OpenBar(int bar) {
  if (bar < 1 || bar > static_cast<int>(bars_.size())) return;
  opened_bar_ = bar;
  for (std::size_t i = 0; i < bars_.size(); ++i) {
    // Only the panel of the bar opened here stays visible.
    bars_[i].items->setVisible(static_cast<int>(i) + 1 == bar);
  }
}

void VerticalMenu::ChooseItem(int bar, int item) {
  // Moving the current bar and item first makes later Set calls act on the chosen item.
  SetCurrentBar(bar);
  SetCurrentItem(item);
  emit itemChosen(bar, item);
}

QToolButton* VerticalMenu::ItemButton(int bar, int item) const {
  if (bar < 1 || bar > static_cast<int>(bars_.size())) return nullptr;
  const Bar& b = bars_[static_cast<std::size_t>(bar - 1)];
  if (item < 1 || item > static_cast<int>(b.buttons.size())) return nullptr;
  return b.buttons[static_cast<std::size_t>(item - 1)];
}

QPushButton* VerticalMenu::BarButton(int bar) const {
  if (bar < 1 || bar > static_cast<int>(bars_.size())) return nullptr;
  return bars_[static_cast<std::size_t>(bar - 1)].caption;
}

}  // namespace quorvel
