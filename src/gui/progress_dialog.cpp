#include "gui/progress_dialog.h"

#include <QApplication>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/dialog_look.h"
#include "gui/progress_bar.h"
#include "resources/strings.h"

namespace quorvel {

ProgressDialog::ProgressDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("ProgressDialog"));
  setModal(false);

  icon_ = new QLabel(this);
  icon_->setObjectName(QStringLiteral("iconPicture"));
  icon_->setMinimumSize(32, 32);
  for (std::size_t i = 0; i < labels_.size(); ++i) {
    labels_[i] = new QLabel(this);
    labels_[i]->setObjectName(QStringLiteral("stepLabel%1").arg(i));
  }
  progress_bar_ = new ProgressBar(this);
  progress_bar_->setObjectName(QStringLiteral("Bar"));
  progress_bar_->setMinimumWidth(progress_bar_->sizeHint().width() * 2);
  cancel_button_ = new QPushButton(QString::fromUtf8(strings::kShutdownCancel), this);
  cancel_button_->setObjectName(QStringLiteral("cancelButton"));
  connect(cancel_button_, &QPushButton::clicked, this, &QDialog::reject);

  // The picture and headline; what is being done above the bar, with
  // Cancel beside it; the setting being saved below.
  auto* headline = new QHBoxLayout;
  headline->addWidget(icon_);
  headline->addWidget(labels_[kHeadline], 1);
  auto* bar = new QHBoxLayout;
  bar->addWidget(progress_bar_, 1, Qt::AlignBottom);
  bar->addWidget(cancel_button_);
  auto* detail = new QHBoxLayout;
  detail->addWidget(labels_[kDetailCaption]);
  detail->addWidget(labels_[kDetail], 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(headline);
  layout->addWidget(labels_[kActivity]);
  layout->addLayout(bar);
  layout->addLayout(detail);
  // No caption may be cut off: a long text widens the dialog.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  adjustSize();
  CentreOnScreen(this);
}

void ProgressDialog::SetIcon(const QIcon& icon) {
  icon_->setPixmap(icon.pixmap(QSize(32, 32), devicePixelRatioF()));
  if (isVisible()) icon_->repaint();
}

void ProgressDialog::SetCaption(const QString& caption) { setWindowTitle(caption); }

void ProgressDialog::SetLabel(Label label, const QString& text) {
  QLabel* target = labels_.at(static_cast<std::size_t>(label));
  target->setText(text);
  // The caller may block next (a locked settings store waits): lay out and
  // paint now so the dialog never shows the step before, nor a cut one.
  layout()->activate();
  if (isVisible()) repaint();
}

void ProgressDialog::SetPercent(int percent) {
  progress_bar_->SetPercent(percent);
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ProgressDialog::SetCancelEnabled(bool enabled) { cancel_button_->setEnabled(enabled); }

}  // namespace quorvel
