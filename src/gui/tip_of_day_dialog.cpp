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
      tip_picture_(new QLabel(tip_panel_)),
      caption_label_(AddLabel(tip_panel_, "captionLabel", strings::kTipDidYouKnow)),
      tip_label_(new QLabel(tip_panel_)),
      next_tip_button_(new QPushButton(QString::fromUtf8(strings::kTipNextTip), this)),
      close_button_(new QPushButton(QString::fromUtf8(strings::kTipClose), this)),
      dont_show_box_(new QCheckBox(QString::fromUtf8(strings::kTipDontShow), this)) {
  tip_panel_->setObjectName(QStringLiteral("Picture1"));
  tip_picture_->setObjectName(QStringLiteral("tipPicture"));
  tip_label_->setObjectName(QStringLiteral("tipLabel"));
  next_tip_button_->setObjectName(QStringLiteral("nextTipButton"));
  close_button_->setObjectName(QStringLiteral("closeButton"));
  dont_show_box_->setObjectName(QStringLiteral("dontShowBox"));
  setWindowTitle(QString::fromUtf8(strings::kTipCaption));

  PlaceTwips(tip_panel_, 120, 120, 4575, 3015);
  tip_panel_->setAutoFillBackground(true);
  QPalette panel = tip_panel_->palette();
  panel.setColor(QPalette::Window, panel.color(QPalette::Light));
  tip_panel_->setPalette(panel);

  PlaceTwips(tip_picture_, 120, 120, 480, 480);
  tip_picture_->setPixmap(
      resources::Icon(resources::Picture::kTip).pixmap(tip_picture_->size(), devicePixelRatioF()));
  caption_label_->setFont(DesignFont(font(), 11.25, true));
  PlaceTwips(caption_label_, 720, 240);

  tip_label_->setFont(DesignFont(font(), 9));
  tip_label_->setTextFormat(Qt::PlainText);
  tip_label_->setWordWrap(true);
  tip_label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // The tip grows downwards as far as the panel reaches.
  tip_label_->setGeometry(Twips(120), Twips(960), Twips(kTipWidth),
                          tip_panel_->height() - Twips(960) - Twips(60));

  PlaceTwips(next_tip_button_, 4800, 120, 1095, 340);
  PlaceTwips(close_button_, 4800, 600, 1095, 340);
  KeepBelow(close_button_, next_tip_button_, 7);
  PlaceTwips(dont_show_box_, 120, 3240, 2535, 195);
  setFixedSize(std::max(Twips(kWidth), next_tip_button_->geometry().right() + Twips(120)),
               std::max(Twips(kHeight), dont_show_box_->geometry().bottom() + Twips(120)));
  CentreOnScreen(this);

  current_ = ReadStoredNumber(settings_.GetSetting(settings::kGeneral, settings::kLastTip, "0"));
  tips_ = SplitTips(ReadWholeFile(tips_file));
  if (tips_.empty()) {
    tip_label_->setText(QString::fromUtf8(strings::kTipFileProblem));
    next_tip_button_->setEnabled(false);
  } else {
    ShowNextTip();
  }

  connect(next_tip_button_, &QPushButton::clicked, this, &TipOfDayDialog::ShowNextTip);
  connect(close_button_, &QPushButton::clicked, this, &TipOfDayDialog::CloseClicked);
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
  tip_label_->setText(QString::fromStdString(tips_[static_cast<std::size_t>(current_ - 1)]));
}

void TipOfDayDialog::CloseClicked() {
  // Not worth a message of its own: the tips only come back next time.
  if (dont_show_box_->isChecked()) {
    static_cast<void>(settings_.SaveSetting(settings::kGeneral, settings::kShowTips, "1"));
  }
  accept();
}

}  // namespace quorvel
