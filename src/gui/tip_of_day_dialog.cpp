#include "gui/tip_of_day_dialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "foundation/file_system.h"
#include "gui/dialog_look.h"
#include "gui/tips_file.h"
#include "gui/twips.h"
#include "resources/resources.h"
#include "resources/strings.h"
#include "settings/settings_catalogue.h"

namespace quorvel {

namespace {

constexpr int kWidth = 6015;
constexpr int kHeight = 3615;
constexpr int kTipWidth = 4215;

}  // namespace

TipOfDayDialog::TipOfDayDialog(SettingsStore& settings, const std::string& tips_file,
                               QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      settings_(settings),
      tip_panel_(new QWidget(this)),
      imgTip_(new QLabel(tip_panel_)),
      lblCaption_(AddLabel(tip_panel_, "lblCaption", strings::kTipDidYouKnow)),
      lblTip_(new QLabel(tip_panel_)),
      cmdNextTip_(new QPushButton(QString::fromUtf8(strings::kTipNextTip), this)),
      cmdClose_(new QPushButton(QString::fromUtf8(strings::kTipClose), this)),
      chkDontShow_(new QCheckBox(QString::fromUtf8(strings::kTipDontShow), this)) {
  tip_panel_->setObjectName(QStringLiteral("Picture1"));
  imgTip_->setObjectName(QStringLiteral("imgTip"));
  lblTip_->setObjectName(QStringLiteral("lblTip"));
  cmdNextTip_->setObjectName(QStringLiteral("cmdNextTip"));
  cmdClose_->setObjectName(QStringLiteral("cmdClose"));
  chkDontShow_->setObjectName(QStringLiteral("chkDontShow"));
  setWindowTitle(QString::fromUtf8(strings::kTipCaption));

  PlaceTwips(tip_panel_, 120, 120, 4575, 3015);
  tip_panel_->setAutoFillBackground(true);
  QPalette panel = tip_panel_->palette();
  panel.setColor(QPalette::Window, panel.color(QPalette::Light));
  tip_panel_->setPalette(panel);

  PlaceTwips(imgTip_, 120, 120, 480, 480);
  imgTip_->setPixmap(resources::Icon(254).pixmap(imgTip_->size(), devicePixelRatioF()));
  lblCaption_->setFont(DesignFont(font(), 11.25, true));
  PlaceTwips(lblCaption_, 720, 240);

  lblTip_->setFont(DesignFont(font(), 9));
  lblTip_->setTextFormat(Qt::PlainText);
  lblTip_->setWordWrap(true);
  lblTip_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // The tip grows downwards as far as the panel reaches.
  lblTip_->setGeometry(Twips(120), Twips(960), Twips(kTipWidth),
                       tip_panel_->height() - Twips(960) - Twips(60));

  PlaceTwips(cmdNextTip_, 4800, 120, 1095, 340);
  PlaceTwips(cmdClose_, 4800, 600, 1095, 340);
  KeepBelow(cmdClose_, cmdNextTip_, 7);
  PlaceTwips(chkDontShow_, 120, 3240, 2535, 195);
  setFixedSize(std::max(Twips(kWidth), cmdNextTip_->geometry().right() + Twips(120)),
               std::max(Twips(kHeight), chkDontShow_->geometry().bottom() + Twips(120)));
  CentreOnScreen(this);

  current_ = ReadStoredNumber(settings_.GetSetting(settings::kGeneral, settings::kLastTip, "0"));
  tips_ = SplitTips(ReadWholeFile(tips_file));
  if (tips_.empty()) {
    lblTip_->setText(QString::fromUtf8(strings::kTipFileProblem));
    cmdNextTip_->setEnabled(false);
  } else {
    ShowNextTip();
  }

  connect(cmdNextTip_, &QPushButton::clicked, this, &TipOfDayDialog::ShowNextTip);
  connect(cmdClose_, &QPushButton::clicked, this, &TipOfDayDialog::CloseClicked);
}

void TipOfDayDialog::done(int result) {
  // A tip number not saved only means the same tip comes again.
  static_cast<void>(
      settings_.SaveSetting(settings::kGeneral, settings::kLastTip, std::to_string(current_)));
  QDialog::done(result);
}

void TipOfDayDialog::ShowNextTip() {
  ++current_;
  if (current_ > static_cast<int>(tips_.size()) || current_ < 1) current_ = 1;
  lblTip_->setText(QString::fromStdString(tips_[static_cast<std::size_t>(current_ - 1)]));
}

void TipOfDayDialog::CloseClicked() {
  // Not worth a message of its own: the tips only come back next time.
  if (chkDontShow_->isChecked()) {
    static_cast<void>(settings_.SaveSetting(settings::kGeneral, settings::kShowTips, "1"));
  }
  accept();
}

}  // namespace quorvel
