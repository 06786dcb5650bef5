#include "gui/info_box_dialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "gui/dialog_look.h"
#include "gui/twips.h"
#include "resources/resources.h"
#include "resources/strings.h"

namespace quorvel {

namespace {

constexpr int kWidth = 4935;
constexpr int kStartHeight = 1695;
constexpr int kMessageWidth = 3855;
constexpr int kButtonTop = 840;
constexpr int kCheckTop = 1320;

// Paths in messages hold no blanks; a break chance after each separator lets
// a long path wrap instead of running past the box's edge.
QString WithPathBreaks(QString text) {
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('/'), QStringLiteral("/\u200B"));
  text.replace(QLatin1Char('\\'), QStringLiteral("\\\u200B"));
  return text;
}

}  // namespace

InfoBoxDialog::InfoBoxDialog(const QString& title, const QString& message, int icon, bool ok_only,
                             QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      icon_picture_(new QLabel(this)),
      message_label_(new QLabel(this)),
      ok_button_(new QPushButton(QString::fromUtf8(strings::kInfoBoxOK), this)),
      cancel_button_(new QPushButton(QString::fromUtf8(strings::kInfoBoxCancel), this)),
      dont_show_box_(new QCheckBox(QString::fromUtf8(strings::kInfoBoxDontShow), this)) {
  icon_picture_->setObjectName(QStringLiteral("iconPicture"));
  message_label_->setObjectName(QStringLiteral("messageLabel"));
  ok_button_->setObjectName(QStringLiteral("okButton"));
  cancel_button_->setObjectName(QStringLiteral("cancelButton"));
  dont_show_box_->setObjectName(QStringLiteral("dontShowBox"));
  setWindowTitle(title);

  PlaceTwips(icon_picture_, 240, 240, 480, 480);
  if (icon != 0) {
    icon_picture_->setPixmap(
        resources::IconNumbered(icon).pixmap(icon_picture_->size(), devicePixelRatioF()));
  }

  // The box was drawn for a one-line message; it grows by whatever the
  // wrapped message needs beyond that line.
  message_label_->setTextFormat(Qt::PlainText);
  message_label_->setWordWrap(true);
  message_label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  message_label_->setText(WithPathBreaks(message));
  const int one_line = std::max(Twips(195), message_label_->fontMetrics().height());
  const int wrapped = std::max(one_line, message_label_->heightForWidth(Twips(kMessageWidth)));
  const int grow = wrapped - one_line;
  message_label_->setGeometry(Twips(960), Twips(240), Twips(kMessageWidth), wrapped);

  PlaceTwips(ok_button_, 2400, kButtonTop, 1095, 340);
  PlaceTwips(cancel_button_, 3720, kButtonTop, 1095, 340);
  PlaceTwips(dont_show_box_, 120, kCheckTop, 2775, 195);
  for (QWidget* below : {static_cast<QWidget*>(ok_button_), static_cast<QWidget*>(cancel_button_),
                         static_cast<QWidget*>(dont_show_box_)}) {
    below->move(below->x(), below->y() + grow);
  }
  if (ok_only) {
    cancel_button_->hide();
    ok_button_->move(cancel_button_->pos());
  }
  ok_button_->setDefault(true);

  const int right = std::max({Twips(kWidth), cancel_button_->geometry().right() + Twips(120),
                              dont_show_box_->geometry().right() + Twips(120)});
  const int bottom =
      std::max(Twips(kStartHeight) + grow, dont_show_box_->geometry().bottom() + Twips(120));
  setFixedSize(right, bottom);
  CentreOnScreen(this);

  connect(ok_button_, &QPushButton::clicked, this, [this] { Answered(1); });
  connect(cancel_button_, &QPushButton::clicked, this, [this] { Answered(2); });
}

bool InfoBoxDialog::DontShowAgain() const { return dont_show_box_->isChecked(); }

void InfoBoxDialog::closeEvent(QCloseEvent* event) { event->ignore(); }

void InfoBoxDialog::Answered(int answer) {
  answer_ = answer;
  done(answer == 1 ? Accepted : Rejected);
}

}  // namespace quorvel
