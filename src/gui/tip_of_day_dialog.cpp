/*
 * Shows the tip of the day in a fixed-size window and remembers which tip was on view. The
 * constructor lays out a light panel with a picture, a caption and a wrapping tip label, with the
 * buttons to its right and the check box beneath. It reads the last tip number from the settings
 * and the tips from the file, then shows the next tip. Next Tip steps on through the tips and
 * wraps at the end. Every way of closing passes through done(), which saves the number of the tip
 * on view; only Close with the box ticked also writes the ShowTips setting.
 */
#include "gui/tip_of_day_dialog.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/file_system.h"
#include "gui/dialog_look.h"
#include "gui/tips_file.h"
#include "gui/wrapped_label.h"
#include "resources/resources.h"
#include "resources/strings.h"
#include "settings/settings_catalogue.h"

namespace quorvel {

TipOfDayDialog::TipOfDayDialog(SettingsStore& settings, const std::string& tips_file,
                               QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      settings_(settings),
      tip_panel_(new QWidget(this)),
      tip_picture_(AddPicture(tip_panel_, "tipPicture", resources::Picture::kTip)),
      caption_label_(AddLabel(tip_panel_, "captionLabel", strings::kTipDidYouKnow)),
      tip_label_(new WrappedLabel(QString(), 46, tip_panel_)),
      next_tip_button_(new QPushButton(QString::fromUtf8(strings::kTipNextTip), this)),
      close_button_(new QPushButton(QString::fromUtf8(strings::kTipClose), this)),
      dont_show_box_(new QCheckBox(QString::fromUtf8(strings::kTipDontShow), this)) {
  tip_panel_->setObjectName(QStringLiteral("Picture1"));
  tip_label_->setObjectName(QStringLiteral("tipLabel"));
  next_tip_button_->setObjectName(QStringLiteral("nextTipButton"));
  close_button_->setObjectName(QStringLiteral("closeButton"));
  dont_show_box_->setObjectName(QStringLiteral("dontShowBox"));
  setWindowTitle(QString::fromUtf8(strings::kTipCaption));

  tip_panel_->setAutoFillBackground(true);
  QPalette panel = tip_panel_->palette();
  // The panel fills with the palette's Light colour, so the tip stands apart from the rest of the
  // window.
  panel.setColor(QPalette::Window, panel.color(QPalette::Light));
  tip_panel_->setPalette(panel);
  caption_label_->setFont(DesignFont(font(), 11.25, true));
  tip_label_->setFont(DesignFont(font(), 9));
  // A tip's text is shown literally, never read as rich text.
  tip_label_->setTextFormat(Qt::PlainText);
  // Room for a tip of several lines, so the window keeps its size as the
  // tips change; a longer one grows it.
  tip_label_->setMinimumHeight(QFontMetrics(tip_label_->font()).lineSpacing() * 8);

  auto* heading = new QHBoxLayout;
  heading->addWidget(tip_picture_);
  // The caption takes the spare width, so the picture keeps its own size.
  heading->addWidget(caption_label_, 1);
  auto* inside = new QVBoxLayout(tip_panel_);
  inside->addLayout(heading);
  inside->addSpacing(fontMetrics().lineSpacing());
  inside->addWidget(tip_label_, 1);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(next_tip_button_);
  buttons->addWidget(close_button_);
  // The stretch holds both buttons at the top of their column.
  buttons->addStretch(1);
  auto* layout = new QGridLayout(this);
  layout->addWidget(tip_panel_, 0, 0);
  layout->addLayout(buttons, 0, 1);
  layout->addWidget(dont_show_box_, 1, 0, 1, 2);
  // The window always takes its layout's size, so the user cannot resize it and a taller tip makes
  // it grow.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // With no stored value, "0" makes the first opening show tip 1.
  current_ = ReadStoredNumber(settings_.GetSetting(settings::kGeneral, settings::kLastTip, "0"));
  tips_ = SplitTips(ReadWholeFile(tips_file));
  // With no tips, ShowNextTip never runs and Next Tip is disabled, so current_ keeps its stored
  // value and done() writes it back unchanged.
  if (tips_.empty()) {
    tip_label_->setText(QString::fromUtf8(strings::kTipFileProblem));
    next_tip_button_->setEnabled(false);
  } else {
    ShowNextTip();
  }
  // The size is settled before centring, so the window is centred at its final size.
  adjustSize();
  CentreOnScreen(this);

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
  // The number steps on from the tip on view. With three tips, a stored 3 becomes 4, which is past
  // the end and wraps to 1; a stored -4 becomes -3, which is below 1 and also gives 1.
  ++current_;
  if (current_ > static_cast<int>(tips_.size()) || current_ < 1) current_ = 1;
  // Only reached with tips present, so after the wrap the index lies between 0 and size-1.
  tip_label_->setText(QString::fromStdString(tips_[static_cast<std::size_t>(current_ - 1)]));
}

void TipOfDayDialog::CloseClicked() {
  // Not worth a message of its own: the tips only come back next time.
  if (dont_show_box_->isChecked()) {
    static_cast<void>(settings_.SaveSetting(settings::kGeneral, settings::kShowTips, "1"));
  }
  // accept() passes through done(), which saves the tip number as well.
  accept();
}

}  // namespace quorvel
