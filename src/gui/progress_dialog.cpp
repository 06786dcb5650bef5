#include "gui/progress_dialog.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "gui/dialog_look.h"
#include "gui/progress_bar.h"
#include "gui/twips.h"
#include "resources/strings.h"

namespace quorvel {

namespace {

constexpr int kIconSize = Twips(480);

}  // namespace

ProgressDialog::ProgressDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("ProgressDialog"));
  setModal(false);

  icon_ = new QLabel(this);
  icon_->setObjectName(QStringLiteral("iconPicture"));
  icon_->setGeometry(Twips(240), Twips(120), kIconSize, kIconSize);

  const std::array<QPoint, 4> places = {
      QPoint(Twips(840), Twips(120)), QPoint(Twips(240), Twips(840)),
      QPoint(Twips(240), Twips(1360)), QPoint(Twips(1200), Twips(1360))};
  for (std::size_t i = 0; i < labels_.size(); ++i) {
    labels_[i] = new QLabel(this);
    labels_[i]->setObjectName(QStringLiteral("stepLabel%1").arg(i));
    labels_[i]->move(places[i]);
  }

  progress_bar_ = new ProgressBar(this);
  progress_bar_->setObjectName(QStringLiteral("Bar"));
  progress_bar_->setGeometry(Twips(240), Twips(1080), Twips(3375), Twips(180));

  cancel_button_ = new QPushButton(QString::fromUtf8(strings::kShutdownCancel), this);
  cancel_button_->setObjectName(QStringLiteral("cancelButton"));
  const QSize button(std::max(Twips(1095), cancel_button_->sizeHint().width()),
                     std::max(Twips(340), cancel_button_->sizeHint().height()));
  // Anchored at its right edge so a wider caption grows it to the left.
  cancel_button_->setGeometry(Twips(3720 + 1095) - button.width(), Twips(990), button.width(),
                              button.height());
  connect(cancel_button_, &QPushButton::clicked, this, &QDialog::reject);

  setFixedSize(Twips(4935), Twips(1695));
  CentreOnScreen(this);
}

void ProgressDialog::SetIcon(const QIcon& icon) {
  icon_->setPixmap(icon.pixmap(QSize(kIconSize, kIconSize), devicePixelRatioF()));
  if (isVisible()) icon_->repaint();
}

void ProgressDialog::SetCaption(const QString& caption) { setWindowTitle(caption); }

void ProgressDialog::SetLabel(Label label, const QString& text) {
  QLabel* target = labels_.at(static_cast<std::size_t>(label));
  target->setText(text);
  target->adjustSize();
  FitWidth();
  // The caller may block next (a locked settings store waits): paint now so
  // the dialog never shows the step before.
  if (isVisible()) repaint();
}

void ProgressDialog::SetPercent(int percent) {
  progress_bar_->SetPercent(percent);
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ProgressDialog::SetCancelEnabled(bool enabled) { cancel_button_->setEnabled(enabled); }

void ProgressDialog::FitWidth() {
  // No caption may be cut off: a long text widens the dialog.
  int needed = Twips(4935);
  for (const QLabel* label : labels_) {
    needed = std::max(needed, label->geometry().right() + 1 + Twips(240));
  }
  if (needed != width()) setFixedSize(needed, Twips(1695));
}

}  // namespace quorvel
