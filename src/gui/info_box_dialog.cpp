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
      imgIcon_(new QLabel(this)),
      lblMessage_(new QLabel(this)),
      cmdOK_(new QPushButton(QString::fromUtf8(strings::kInfoBoxOK), this)),
      cmdCancel_(new QPushButton(QString::fromUtf8(strings::kInfoBoxCancel), this)),
      chkDontShow_(new QCheckBox(QString::fromUtf8(strings::kInfoBoxDontShow), this)) {
  imgIcon_->setObjectName(QStringLiteral("imgIcon"));
  lblMessage_->setObjectName(QStringLiteral("lblMessage"));
  cmdOK_->setObjectName(QStringLiteral("cmdOK"));
  cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
  chkDontShow_->setObjectName(QStringLiteral("chkDontShow"));
  setWindowTitle(title);

  PlaceTwips(imgIcon_, 240, 240, 480, 480);
  if (icon != 0) {
    imgIcon_->setPixmap(resources::Icon(icon).pixmap(imgIcon_->size(), devicePixelRatioF()));
  }

  // The box was drawn for a one-line message; it grows by whatever the
  // wrapped message needs beyond that line.
  lblMessage_->setTextFormat(Qt::PlainText);
  lblMessage_->setWordWrap(true);
  lblMessage_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lblMessage_->setText(WithPathBreaks(message));
  const int one_line = std::max(Twips(195), lblMessage_->fontMetrics().height());
  const int wrapped = std::max(one_line, lblMessage_->heightForWidth(Twips(kMessageWidth)));
  const int grow = wrapped - one_line;
  lblMessage_->setGeometry(Twips(960), Twips(240), Twips(kMessageWidth), wrapped);

  PlaceTwips(cmdOK_, 2400, kButtonTop, 1095, 340);
  PlaceTwips(cmdCancel_, 3720, kButtonTop, 1095, 340);
  PlaceTwips(chkDontShow_, 120, kCheckTop, 2775, 195);
  for (QWidget* below : {static_cast<QWidget*>(cmdOK_), static_cast<QWidget*>(cmdCancel_),
                         static_cast<QWidget*>(chkDontShow_)}) {
    below->move(below->x(), below->y() + grow);
  }
  if (ok_only) {
    cmdCancel_->hide();
    cmdOK_->move(cmdCancel_->pos());
  }
  cmdOK_->setDefault(true);

  const int right = std::max({Twips(kWidth), cmdCancel_->geometry().right() + Twips(120),
                              chkDontShow_->geometry().right() + Twips(120)});
  const int bottom =
      std::max(Twips(kStartHeight) + grow, chkDontShow_->geometry().bottom() + Twips(120));
  setFixedSize(right, bottom);
  CentreOnScreen(this);

  connect(cmdOK_, &QPushButton::clicked, this, [this] { Answered(1); });
  connect(cmdCancel_, &QPushButton::clicked, this, [this] { Answered(2); });
}

bool InfoBoxDialog::DontShowAgain() const { return chkDontShow_->isChecked(); }

void InfoBoxDialog::closeEvent(QCloseEvent* event) { event->ignore(); }

void InfoBoxDialog::Answered(int answer) {
  answer_ = answer;
  done(answer == 1 ? Accepted : Rejected);
}

}  // namespace quorvel
