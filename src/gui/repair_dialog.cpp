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
  broken_link_label_ = AddLabel(this, "brokenLinkLabel", "", Qt::PlainText);
  broken_link_label_->setFont(DesignFont(font(), 8.25, true));
  broken_link_label_->setText(QString::fromStdString(link_));
  hint_ = AddLabel(this, "Label2", strings::kRepairHint);
  hint_->setWordWrap(true);
  hint_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  picture_ = new QLabel(this);
  picture_->setObjectName(QStringLiteral("Image1"));
  templates_caption_ = AddLabel(this, "Label3", strings::kRepairTemplates);
  templates_combo_ = new QComboBox(this);
  templates_combo_->setObjectName(QStringLiteral("templatesCombo"));
  templates_combo_->setEditable(false);
  templates_caption_->setBuddy(templates_combo_);
  suggest_button_ = AddButton(this, "suggestButton", strings::kRepairSuggest);
  description_caption_ = AddLabel(this, "Label4", strings::kRepairTemplateDescription);
  template_description_label_ = AddLabel(this, "templateDescriptionLabel", "", Qt::PlainText);
  template_description_label_->setFrameStyle(QFrame::Box | QFrame::Plain);
  repair_button_ = AddButton(this, "repairButton", strings::kRepairRepair);
  repair_button_->setDefault(true);
  cancel_button_ = AddButton(this, "cancelButton", strings::kRepairCancel);

  const Result<std::vector<std::string>> names = templates_.List();
  if (!names) ShowError(prompts_, names.error());
  for (const std::string& name : names ? *names : std::vector<std::string>()) {
    templates_combo_->addItem(QString::fromStdString(name));
  }
  templates_combo_->setCurrentIndex(0);
  ShowDescription();

  LayOut();

  connect(templates_combo_, &QComboBox::currentIndexChanged, this, &RepairDialog::ShowDescription);
  connect(suggest_button_, &QPushButton::clicked, this, &RepairDialog::Suggest);
  connect(repair_button_, &QPushButton::clicked, this, &RepairDialog::Repair);
  connect(cancel_button_, &QPushButton::clicked, this, &RepairDialog::reject);
}

void RepairDialog::LayOut() {
  PlaceTwips(link_caption_, kMargin, 120);
  PlaceTwips(broken_link_label_, 1080, 120);
  KeepRightOf(broken_link_label_, link_caption_, kGap);

  hint_->setGeometry(Twips(kMargin), Twips(480), Twips(5295), hint_->heightForWidth(Twips(5295)));
  // Everything below the hint moves down as far as the hint outgrew its room.
  const int shift = std::max(0, hint_->geometry().bottom() + 1 + kGap - Twips(960));
  const auto place = [shift](QWidget* widget, int x, int y, int w = 0, int h = 0) {
    PlaceTwips(widget, x, y, w, h);
    widget->move(widget->x(), widget->y() + shift);
  };

  place(picture_, 840, 1035, 480, 480);
  picture_->setPixmap(
      resources::Icon(resources::Picture::kRepair).pixmap(picture_->size(), devicePixelRatioF()));
  place(templates_caption_, 1440, 960);
  place(templates_combo_, 1440, 1200, 1935, 315);
  KeepBelow(templates_combo_, templates_caption_, 0);
  place(suggest_button_, 3480, 1200, 1095, 340);
  suggest_button_->move(suggest_button_->x(), templates_combo_->y());
  KeepRightOf(suggest_button_, templates_combo_, kGap);

  place(description_caption_, kMargin, 1680);
  KeepBelow(description_caption_, templates_combo_, kGap);
  KeepBelow(description_caption_, suggest_button_, kGap);
  KeepBelow(description_caption_, picture_, kGap);
  // Room for two lines: a longer description wraps instead of running
  // past the box.
  template_description_label_->setWordWrap(true);
  template_description_label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  template_description_label_->setMargin(2);
  place(template_description_label_, kMargin, 1920, 5175, 0);
  // Two lines as the font draws them: line spacing alone can be less than
  // a line's height, which would cut off the second line's descenders.
  const int two_lines = template_description_label_->fontMetrics()
                            .boundingRect(QRect(0, 0, 10000, 10000), 0, QStringLiteral("Ag\nAg"))
                            .height();
  template_description_label_->resize(
      template_description_label_->width(),
      std::max(Twips(255), two_lines + 2 * template_description_label_->frameWidth() +
                               2 * template_description_label_->margin()));
  KeepBelow(template_description_label_, description_caption_, 0);
  QFrame* rule = EtchedRule(this, kMargin, 2280, 5175);
  rule->setObjectName(QStringLiteral("Line1"));
  rule->move(rule->x(), rule->y() + shift);
  KeepBelow(rule, template_description_label_, kGap);

  place(repair_button_, 3000, 2400, 1095, 340);
  KeepBelow(repair_button_, rule, kGap);
  place(cancel_button_, 4200, 2400, 1095, 340);
  cancel_button_->move(cancel_button_->x(), repair_button_->y());
  KeepRightOf(cancel_button_, repair_button_, kGap);

  // A long link or wide captions widen the dialog; the description, the rule
  // and the buttons keep to its right edge.
  const int content_right =
      std::max({Twips(kWidth), broken_link_label_->geometry().right() + 1 + Twips(kMargin),
                suggest_button_->geometry().right() + 1 + Twips(kMargin)});
  const int extra = content_right - Twips(kWidth);
  template_description_label_->resize(template_description_label_->width() + extra,
                                      template_description_label_->height());
  rule->resize(rule->width() + extra, rule->height());
  repair_button_->move(repair_button_->x() + extra, repair_button_->y());
  cancel_button_->move(cancel_button_->x() + extra, cancel_button_->y());

  setFixedSize(std::max(content_right, cancel_button_->geometry().right() + 1 + Twips(kMargin)),
               std::max(Twips(kHeight), cancel_button_->geometry().bottom() + 1 + Twips(kMargin)));
  CentreOnScreen(this);
}

void RepairDialog::ShowDescription() {
  const QString name = templates_combo_->currentText();
  const QString description =
      name.isEmpty() ? QString()
                     : QString::fromStdString(templates_.Description(name.toStdString()));
  template_description_label_->setText(description);
  // The box is one line high; the whole text stays at hand when it is longer.
  template_description_label_->setToolTip(description);
}

void RepairDialog::Suggest() {
  const std::string name = SuitableTemplate(settings_, link_);
  const int index = templates_combo_->findText(QString::fromStdString(name),
                                               Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (index >= 0) templates_combo_->setCurrentIndex(index);
}

void RepairDialog::Repair() {
  const Status repaired = repair_(templates_combo_->currentText().toStdString());
  if (!repaired) {
    ShowError(prompts_, repaired.error(), strings::kRepairUnableToRepair + link_);
    return;
  }
  repaired_ = true;
  accept();
}

}  // namespace quorvel
