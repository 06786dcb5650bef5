/*
 * Builds the notice box from a picture, a wrapping plain-text message, OK, an optional Cancel and
 * a "don't show" tick box, all at a size fixed by the message. Only the two buttons end it: each
 * one records 1 or 2 in answer_ and then calls done().
 */
#include "gui/info_box_dialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/dialog_look.h"
#include "gui/wrapped_label.h"
#include "resources/resources.h"
#include "resources/strings.h"

namespace quorvel {

namespace {

// Paths in messages hold no blanks; a break chance after each separator lets
// a long path wrap instead of running past the box's edge.
QString WithPathBreaks(QString text) {
  // Windows line ends become single breaks before the separators are marked.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  // A zero-width space after each separator adds an invisible break chance. For example, "a/b/c"
  // can wrap after either slash.
  text.replace(QLatin1Char('/'), QStringLiteral("/\u200B"));
  text.replace(QLatin1Char('\\'), QStringLiteral("\\\u200B"));
  return text;
}

}  // namespace

InfoBoxDialog::InfoBoxDialog(const QString& title, const QString& message, int icon, bool ok_only,
                             QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      icon_picture_(new QLabel(this)),
      message_label_(new WrappedLabel(WithPathBreaks(message), 44, this)),
      ok_button_(new QPushButton(QString::fromUtf8(strings::kInfoBoxOK), this)),
      cancel_button_(new QPushButton(QString::fromUtf8(strings::kInfoBoxCancel), this)),
      dont_show_box_(new QCheckBox(QString::fromUtf8(strings::kInfoBoxDontShow), this)) {
  icon_picture_->setObjectName(QStringLiteral("iconPicture"));
  message_label_->setObjectName(QStringLiteral("messageLabel"));
  ok_button_->setObjectName(QStringLiteral("okButton"));
  cancel_button_->setObjectName(QStringLiteral("cancelButton"));
  dont_show_box_->setObjectName(QStringLiteral("dontShowBox"));
  setWindowTitle(title);

  // The picture's room stays when there is none to show.
  icon_picture_->setMinimumSize(32, 32);
  icon_picture_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // With icon 0 the label stays empty but keeps its 32×32 room, so the message does not move.
  if (icon != 0) {
    icon_picture_->setPixmap(
        resources::IconNumbered(icon).pixmap(QSize(32, 32), devicePixelRatioF()));
  }
  message_label_->setTextFormat(Qt::PlainText);
  // As the default button, OK is what Enter presses, which answers 1.
  ok_button_->setDefault(true);
  // With OK alone it stands where Cancel would.
  if (ok_only) cancel_button_->hide();

  auto* notice = new QHBoxLayout;
  notice->addWidget(icon_picture_, 0, Qt::AlignTop);
  // The gap between picture and message is two average character widths of the dialog's font.
  notice->addSpacing(fontMetrics().averageCharWidth() * 2);
  notice->addWidget(message_label_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok_button_);
  buttons->addWidget(cancel_button_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(notice);
  layout->addLayout(buttons);
  layout->addWidget(dont_show_box_);
  // The box is as large as its message needs, downwards.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  adjustSize();
  CentreOnScreen(this);

  connect(ok_button_, &QPushButton::clicked, this, [this] { Answered(1); });
  connect(cancel_button_, &QPushButton::clicked, this, [this] { Answered(2); });
}

bool InfoBoxDialog::DontShowAgain() const { return dont_show_box_->isChecked(); }

// Closing from the window manager is ignored. Together with the empty reject(), answer_ changes
// only through the buttons; ended by any other call to done(), it stays 2.
void InfoBoxDialog::closeEvent(QCloseEvent* event) { event->ignore(); }

void InfoBoxDialog::Answered(int answer) {
  answer_ = answer;
  // 1 gives Accepted; any other answer gives Rejected.
  done(answer == 1 ? Accepted : Rejected);
}

}  // namespace quorvel
