#include "gui/repair_dialog.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <optional>
#include <utility>

#include "gui/dialog_look.h"
#include "gui/error_message.h"
#include "gui/twips.h"
#include "resources/resources.h"
#include "resources/strings.h"
#include "templates/template_choice.h"

namespace quorvel {

namespace {

constexpr int kWidth = 5415;
constexpr int kHeight = 2895;
constexpr int kMargin = 120;
/// Pixels kept between a control and one that had to make room for it.
constexpr int kGap = 4;

}  // namespace

RepairDialog::RepairDialog(const TemplateStore& templates, const SettingsStore& settings,
                           UserPrompts& prompts, std::string link, Repairer repair, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      templates_(templates),
      settings_(settings),
      prompts_(prompts),
      link_(std::move(link)),
      repair_(std::move(repair)) {
  setObjectName(QStringLiteral("RepairDialog"));
  setWindowTitle(QString::fromUtf8(strings::kRepairCaption));

  link_caption_ = AddLabel(this, "Label1", strings::kRepairBrokenLink);
  lblBrokenLink_ = AddLabel(this, "lblBrokenLink", "", Qt::PlainText);
  lblBrokenLink_->setFont(DesignFont(font(), 8.25, true));
  lblBrokenLink_->setText(QString::fromStdString(link_));
  hint_ = AddLabel(this, "Label2", strings::kRepairHint);
  hint_->setWordWrap(true);
  hint_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  picture_ = new QLabel(this);
  picture_->setObjectName(QStringLiteral("Image1"));
  templates_caption_ = AddLabel(this, "Label3", strings::kRepairTemplates);
  cmbTemplates_ = new QComboBox(this);
  cmbTemplates_->setObjectName(QStringLiteral("cmbTemplates"));
  cmbTemplates_->setEditable(false);
  templates_caption_->setBuddy(cmbTemplates_);
  cmdSuggest_ = AddButton(this, "cmdSuggest", strings::kRepairSuggest);
  description_caption_ = AddLabel(this, "Label4", strings::kRepairTemplateDescription);
  lblTemplDescr_ = AddLabel(this, "lblTemplDescr", "", Qt::PlainText);
  lblTemplDescr_->setFrameStyle(QFrame::Box | QFrame::Plain);
  cmdRepair_ = AddButton(this, "cmdRepair", strings::kRepairRepair);
  cmdRepair_->setDefault(true);
  cmdCancel_ = AddButton(this, "cmdCancel", strings::kRepairCancel);

  const Result<std::vector<std::string>> names = templates_.List();
  if (!names) ShowError(prompts_, names.error());
  for (const std::string& name : names ? *names : std::vector<std::string>()) {
    cmbTemplates_->addItem(QString::fromStdString(name));
  }
  cmbTemplates_->setCurrentIndex(0);
  ShowDescription();

  LayOut();

  connect(cmbTemplates_, &QComboBox::currentIndexChanged, this, &RepairDialog::ShowDescription);
  connect(cmdSuggest_, &QPushButton::clicked, this, &RepairDialog::Suggest);
  connect(cmdRepair_, &QPushButton::clicked, this, &RepairDialog::Repair);
  connect(cmdCancel_, &QPushButton::clicked, this, &RepairDialog::reject);
}

void RepairDialog::LayOut() {
  PlaceTwips(link_caption_, kMargin, 120);
  PlaceTwips(lblBrokenLink_, 1080, 120);
  KeepRightOf(lblBrokenLink_, link_caption_, kGap);

  hint_->setGeometry(Twips(kMargin), Twips(480), Twips(5295), hint_->heightForWidth(Twips(5295)));
  // Everything below the hint moves down as far as the hint outgrew its room.
  const int shift = std::max(0, hint_->geometry().bottom() + 1 + kGap - Twips(960));
  const auto place = [shift](QWidget* widget, int x, int y, int w = 0, int h = 0) {
    PlaceTwips(widget, x, y, w, h);
    widget->move(widget->x(), widget->y() + shift);
  };

  place(picture_, 840, 1035, 480, 480);
  picture_->setPixmap(resources::Icon(252).pixmap(picture_->size(), devicePixelRatioF()));
  place(templates_caption_, 1440, 960);
  place(cmbTemplates_, 1440, 1200, 1935, 315);
  KeepBelow(cmbTemplates_, templates_caption_, 0);
  place(cmdSuggest_, 3480, 1200, 1095, 340);
  cmdSuggest_->move(cmdSuggest_->x(), cmbTemplates_->y());
  KeepRightOf(cmdSuggest_, cmbTemplates_, kGap);

  place(description_caption_, kMargin, 1680);
  KeepBelow(description_caption_, cmbTemplates_, kGap);
  KeepBelow(description_caption_, cmdSuggest_, kGap);
  KeepBelow(description_caption_, picture_, kGap);
  // Room for two lines: a longer description wraps instead of running
  // past the box.
  lblTemplDescr_->setWordWrap(true);
  lblTemplDescr_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lblTemplDescr_->setMargin(2);
  place(lblTemplDescr_, kMargin, 1920, 5175, 0);
  // Two lines as the font draws them: line spacing alone can be less than
  // a line's height, which would cut off the second line's descenders.
  const int two_lines = lblTemplDescr_->fontMetrics()
                            .boundingRect(QRect(0, 0, 10000, 10000), 0, QStringLiteral("Ag\nAg"))
                            .height();
  lblTemplDescr_->resize(lblTemplDescr_->width(),
                         std::max(Twips(255), two_lines + 2 * lblTemplDescr_->frameWidth() +
                                                  2 * lblTemplDescr_->margin()));
  KeepBelow(lblTemplDescr_, description_caption_, 0);
  QFrame* rule = EtchedRule(this, kMargin, 2280, 5175);
  rule->setObjectName(QStringLiteral("Line1"));
  rule->move(rule->x(), rule->y() + shift);
  KeepBelow(rule, lblTemplDescr_, kGap);

  place(cmdRepair_, 3000, 2400, 1095, 340);
  KeepBelow(cmdRepair_, rule, kGap);
  place(cmdCancel_, 4200, 2400, 1095, 340);
  cmdCancel_->move(cmdCancel_->x(), cmdRepair_->y());
  KeepRightOf(cmdCancel_, cmdRepair_, kGap);

  // A long link or wide captions widen the dialog; the description, the rule
  // and the buttons keep to its right edge.
  const int content_right =
      std::max({Twips(kWidth), lblBrokenLink_->geometry().right() + 1 + Twips(kMargin),
                cmdSuggest_->geometry().right() + 1 + Twips(kMargin)});
  const int extra = content_right - Twips(kWidth);
  lblTemplDescr_->resize(lblTemplDescr_->width() + extra, lblTemplDescr_->height());
  rule->resize(rule->width() + extra, rule->height());
  cmdRepair_->move(cmdRepair_->x() + extra, cmdRepair_->y());
  cmdCancel_->move(cmdCancel_->x() + extra, cmdCancel_->y());

  setFixedSize(std::max(content_right, cmdCancel_->geometry().right() + 1 + Twips(kMargin)),
               std::max(Twips(kHeight), cmdCancel_->geometry().bottom() + 1 + Twips(kMargin)));
  CentreOnScreen(this);
}

void RepairDialog::ShowDescription() {
  const QString name = cmbTemplates_->currentText();
  const QString description =
      name.isEmpty() ? QString()
                     : QString::fromStdString(templates_.Description(name.toStdString()));
  lblTemplDescr_->setText(description);
  // The box is one line high; the whole text stays at hand when it is longer.
  lblTemplDescr_->setToolTip(description);
}

void RepairDialog::Suggest() {
  const std::string name = SuitableTemplate(settings_, link_);
  const int index = cmbTemplates_->findText(QString::fromStdString(name),
                                            Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (index >= 0) cmbTemplates_->setCurrentIndex(index);
}

void RepairDialog::Repair() {
  const Status repaired = repair_(cmbTemplates_->currentText().toStdString());
  if (!repaired) {
    ShowError(prompts_, repaired.error(), strings::kRepairUnableToRepair + link_);
    return;
  }
  repaired_ = true;
  accept();
}

}  // namespace quorvel
