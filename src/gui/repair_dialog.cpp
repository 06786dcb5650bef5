/*
 * Builds the Repair dialog for one broken link: a read-only template list, the chosen template's
 * description, a Suggest button, and Repair and Cancel. The constructor fills the list before
 * LayOut sizes the window and connects the signals only afterwards, so it calls ShowDescription
 * once itself. Repair hands the chosen name to the caller's Repairer. On success it sets Repaired
 * and accepts; on failure it shows the error and stays open.
 */
#include "gui/repair_dialog.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>
#include <utility>

#include "gui/dialog_look.h"
#include "gui/error_message.h"
#include "gui/wrapped_label.h"
#include "resources/resources.h"
#include "resources/strings.h"
#include "templates/template_choice.h"

namespace quorvel {

// The flags keep the title, system menu and close button and leave out the other title bar
// buttons.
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
  // Plain text, so a link holding markup-like characters shows exactly as written.
  broken_link_label_ = AddLabel(this, "brokenLinkLabel", "", Qt::PlainText);
  broken_link_label_->setFont(DesignFont(font(), 8.25, true));
  broken_link_label_->setText(QString::fromStdString(link_));
  hint_ = new WrappedLabel(QString::fromUtf8(strings::kRepairHint), 56, this);
  hint_->setObjectName(QStringLiteral("Label2"));
  picture_ = AddPicture(this, "Image1", resources::Picture::kRepair);
  templates_caption_ = AddLabel(this, "Label3", strings::kRepairTemplates);
  templates_combo_ = new QComboBox(this);
  templates_combo_->setObjectName(QStringLiteral("templatesCombo"));
  templates_combo_->setEditable(false);
  templates_combo_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  templates_caption_->setBuddy(templates_combo_);
  suggest_button_ = AddButton(this, "suggestButton", strings::kRepairSuggest);
  description_caption_ = AddLabel(this, "Label4", strings::kRepairTemplateDescription);
  template_description_label_ = AddLabel(this, "templateDescriptionLabel", "", Qt::PlainText);
  template_description_label_->setFrameStyle(QFrame::Box | QFrame::Plain);
  template_description_label_->setWordWrap(true);
  template_description_label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  template_description_label_->setMargin(2);
  repair_button_ = AddButton(this, "repairButton", strings::kRepairRepair);
  repair_button_->setDefault(true);
  cancel_button_ = AddButton(this, "cancelButton", strings::kRepairCancel);

  const Result<std::vector<std::string>> names = templates_.List();
  // A listing failure is shown but does not stop the dialog; the list is then empty.
  if (!names) ShowError(prompts_, names.error());
  for (const std::string& name : names ? *names : std::vector<std::string>()) {
    templates_combo_->addItem(QString::fromStdString(name));
  }
  // With an empty list no item becomes current, and ShowDescription then shows nothing.
  templates_combo_->setCurrentIndex(0);
  ShowDescription();

  LayOut();

  // Connected after filling, so adding the items above called no slot.
  connect(templates_combo_, &QComboBox::currentIndexChanged, this, &RepairDialog::ShowDescription);
  connect(suggest_button_, &QPushButton::clicked, this, &RepairDialog::Suggest);
  connect(repair_button_, &QPushButton::clicked, this, &RepairDialog::Repair);
  connect(cancel_button_, &QPushButton::clicked, this, &RepairDialog::reject);
}

void RepairDialog::LayOut() {
  // Two lines of description as the font draws them: line spacing alone
  // can be less than a line's height, which would cut off descenders.
  const int two_lines = template_description_label_->fontMetrics()
                            .boundingRect(QRect(0, 0, 10000, 10000), 0, QStringLiteral("Ag\nAg"))
                            .height();
  // Two lines and no more, so the dialog keeps its size from one template
  // to the next; the tooltip holds a longer description whole.
  template_description_label_->setFixedHeight(two_lines +
                                              2 * template_description_label_->frameWidth() +
                                              2 * template_description_label_->margin());

  // Caption and link share one row, the link taking any spare width.
  auto* link = new QHBoxLayout;
  link->addWidget(link_caption_);
  link->addWidget(broken_link_label_, 1);
  // The picture stands left of the templates, indented under the hint.
  auto* choice = new QGridLayout;
  // Column 0 is an empty indent about six average characters wide, and column 4 takes the spare
  // width so the controls keep theirs.
  choice->setColumnMinimumWidth(0, fontMetrics().averageCharWidth() * 6);
  // The picture spans both grid rows, beside the caption and the list.
  choice->addWidget(picture_, 0, 1, 2, 1, Qt::AlignTop);
  choice->addWidget(templates_caption_, 0, 2);
  choice->addWidget(templates_combo_, 1, 2);
  choice->addWidget(suggest_button_, 1, 3);
  choice->setColumnStretch(4, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(repair_button_);
  buttons->addWidget(cancel_button_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(link);
  layout->addWidget(hint_);
  layout->addLayout(choice);
  layout->addWidget(description_caption_);
  layout->addWidget(template_description_label_);
  layout->addWidget(HorizontalRule(this, "Line1"));
  layout->addLayout(buttons);
  // A long link or wide captions widen the dialog.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  // With SetFixedSize the dialog takes its size hint; adjustSize applies it before centring, so
  // centring uses the final size.
  adjustSize();
  CentreOnScreen(this);
}

void RepairDialog::ShowDescription() {
  const QString name = templates_combo_->currentText();
  // An empty list gives an empty name and skips the description lookup.
  const QString description =
      name.isEmpty() ? QString()
                     : QString::fromStdString(templates_.Description(name.toStdString()));
  template_description_label_->setText(description);
  // The box is one line high; the whole text stays at hand when it is longer.
  template_description_label_->setToolTip(description);
}

void RepairDialog::Suggest() {
  // Uses the same choice from the AutoRepair settings as the AutoRepair command, so Suggest shows
  // what that command would pick.
  const std::string name = SuitableTemplate(settings_, link_);
  const int index = templates_combo_->findText(QString::fromStdString(name),
                                               Qt::MatchExactly | Qt::MatchCaseSensitive);
  // A suggested name missing from the list, compared exactly and case-sensitively, leaves the
  // selection unchanged.
  if (index >= 0) templates_combo_->setCurrentIndex(index);
}

void RepairDialog::Repair() {
  // The Repairer runs while the dialog is still open and its result decides whether it closes.
  const Status repaired = repair_(templates_combo_->currentText().toStdString());
  if (!repaired) {
    // On failure the dialog stays open with Repaired still false, so the user can pick another
    // template or cancel.
    ShowError(prompts_, repaired.error(), strings::kRepairUnableToRepair + link_);
    return;
  }
  // Set before accept, so whoever reads Repaired once the dialog has closed sees it.
  repaired_ = true;
  accept();
}

}  // namespace quorvel
