/*
 * Builds a fixed-size, three-step dialog. The constructor makes the banner, a stacked widget
 * holding one panel per step, and the Back, Next, Create and Cancel buttons. ShowStep then brings
 * the visible panel, the button visibility, the default button and the focus into line with
 * `step_`. Next and Back only move `step_` within 1..3 and never check the inputs. Create checks
 * the name and the page, refuses a taken name, and then calls the creator under a busy cursor,
 * accepting the dialog only when the creator succeeds.
 */
#include "gui/template_wizard.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "foundation/file_system.h"
#include "gui/dialog_look.h"
#include "gui/info_box.h"
#include "gui/progress_bar.h"
#include "gui/wrapped_label.h"
#include "resources/resources.h"
#include "resources/strings.h"
#include "settings/settings_catalogue.h"

namespace quorvel {

namespace {

// The missing-input notice shows the wizard's own picture.
constexpr auto kMissingInputIcon = resources::Picture::kTemplateWizard;

/// A paragraph of a step, wrapped to the step's width.
WrappedLabel* Paragraph(QWidget* parent, const char* name, const char* text, int measure = 52) {
  auto* label = new WrappedLabel(QString::fromUtf8(text), measure, parent);
  label->setObjectName(QString::fromUtf8(name));
  // Plain text keeps the string from being read as rich text.
  label->setTextFormat(Qt::PlainText);
  return label;
}

QVBoxLayout* StepLayout(QWidget* step) {
  auto* layout = new QVBoxLayout(step);
  // No margins of its own, so every panel lines up with the dialog's layout.
  layout->setContentsMargins(0, 0, 0, 0);
  return layout;
}

/// A paragraph with the step's picture at its right.
QHBoxLayout* BesidePicture(QWidget* text, QWidget* picture) {
  auto* row = new QHBoxLayout;
  // Stretch 1 against 0 gives all the spare width to the text and keeps the picture at its own
  // size.
  row->addWidget(text, 1, Qt::AlignTop);
  row->addWidget(picture, 0, Qt::AlignTop);
  return row;
}

}  // namespace

// The explicit window hints give a title and a close button, without minimize or maximize.
TemplateWizard::TemplateWizard(SettingsStore& settings, const TemplateStore& templates,
                               UserPrompts& prompts, DesktopServices& desktop,
                               std::string pages_folder, Creator create, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      settings_(settings),
      templates_(templates),
      prompts_(prompts),
      desktop_(desktop),
      pages_folder_(std::move(pages_folder)),
      create_(std::move(create)) {
  setWindowTitle(QString::fromUtf8(strings::kWizardCaption));
  setWindowIcon(resources::Icon(resources::Picture::kTemplateWizard));

  banner_ = AddArtwork(this, "Image1", resources::Artwork::kWizardBanner);
  banner_->setFrameShape(QFrame::Box);

  steps_ = new QStackedWidget(this);
  steps_->setObjectName(QStringLiteral("steps"));
  // The order of insertion makes stack index `step - 1` the panel of each step.
  steps_->addWidget(BuildStep1());
  steps_->addWidget(BuildStep2());
  steps_->addWidget(BuildStep3());

  back_button_ = AddButton(this, "backButton", strings::kWizardBack);
  next_button_ = AddButton(this, "nextButton", strings::kWizardNext);
  create_button_ = AddButton(this, "createButton", strings::kWizardCreate);
  cancel_button_ = AddButton(this, "cancelButton", strings::kWizardCancel);
  // Next is bold, and Create copies its font, so both measure alike for the shared width below.
  next_button_->setFont(DesignFont(font(), 8.25, true));
  create_button_->setFont(next_button_->font());
  // Create takes Next's place on the last step: one width for both, so
  // nothing moves.
  const int walk_width =
      std::max(next_button_->sizeHint().width(), create_button_->sizeHint().width());
  next_button_->setMinimumWidth(walk_width);
  create_button_->setMinimumWidth(walk_width);

  auto* top = new QHBoxLayout;
  top->addWidget(banner_, 0, Qt::AlignTop);
  top->addWidget(steps_, 1);
  // Back and Next (or Create) stand together, as one control; Cancel apart.
  auto* walk = new QHBoxLayout;
  // Zero spacing makes Back touch Next or Create.
  walk->setSpacing(0);
  walk->addWidget(back_button_);
  walk->addWidget(next_button_);
  walk->addWidget(create_button_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addLayout(walk);
  // The gap before Cancel is twice the style's usual spacing between push buttons.
  buttons->addSpacing(
      style()->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton, Qt::Horizontal) * 2);
  buttons->addWidget(cancel_button_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top, 1);
  layout->addWidget(HorizontalRule(this));
  layout->addLayout(buttons);
  // The dialog is held at its layout's size hint, so the user cannot resize it and a changed
  // layout resizes the window.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(next_button_, &QPushButton::clicked, this, &TemplateWizard::Next);
  connect(back_button_, &QPushButton::clicked, this, &TemplateWizard::Back);
  connect(create_button_, &QPushButton::clicked, this, &TemplateWizard::Create);
  connect(cancel_button_, &QPushButton::clicked, this, &TemplateWizard::reject);
  // `browse_button_` exists only once BuildStep2 has run above; connecting it any earlier would
  // use a null pointer.
  connect(browse_button_, &QPushButton::clicked, this, &TemplateWizard::Browse);
  // With `step_` still 1, this sets up the opening state of buttons and focus.
  ShowStep();
  adjustSize();
  // Centring comes after adjustSize, so it uses the final size.
  CentreOnScreen(this);
}

QWidget* TemplateWizard::BuildStep1() {
  auto* panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("steps(1)"));
  QLabel* title = AddLabel(panel, "Label1", strings::kWizardTitle, Qt::PlainText);
  QFont title_font = DesignFont(font(), 20.25, true);
  title_font.setFamily(QStringLiteral("Times New Roman"));
  // The serif hint picks a fallback when that family is missing.
  title_font.setStyleHint(QFont::Serif);
  title->setFont(title_font);
  QLabel* new_template = AddLabel(panel, "Label4", strings::kWizardNewTemplate, Qt::PlainText);
  template_name_edit_ = new QLineEdit(panel);
  template_name_edit_->setObjectName(QStringLiteral("templateNameEdit"));
  // Making the edit the label's buddy lets the label's mnemonic move the focus to it.
  new_template->setBuddy(template_name_edit_);

  QVBoxLayout* layout = StepLayout(panel);
  layout->addLayout(
      BesidePicture(title, AddPicture(panel, "step1image1", resources::Picture::kTemplateWizard)));
  layout->addWidget(Paragraph(panel, "Label2", strings::kWizardIntro));
  // Half a line of space separates the intro from the naming paragraph.
  layout->addSpacing(fontMetrics().lineSpacing() / 2);
  layout->addWidget(Paragraph(panel, "Label3", strings::kWizardChooseName));
  layout->addWidget(new_template);
  layout->addWidget(template_name_edit_);
  layout->addSpacing(fontMetrics().lineSpacing());
  layout->addWidget(AddLabel(panel, "Label5", strings::kWizardChooseNext, Qt::PlainText));
  layout->addStretch(1);
  return panel;
}

QWidget* TemplateWizard::BuildStep2() {
  auto* panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("steps(2)"));
  QLabel* web_page = AddLabel(panel, "Label7", strings::kWizardWebPage, Qt::PlainText);
  web_page_edit_ = new QLineEdit(panel);
  web_page_edit_->setObjectName(QStringLiteral("webPageEdit"));
  web_page->setBuddy(web_page_edit_);
  browse_button_ = AddButton(panel, "browseButton", strings::kWizardBrowse);
  QLabel* description = AddLabel(panel, "Label9", strings::kWizardDescription, Qt::PlainText);
  template_description_edit_ = new QLineEdit(panel);
  template_description_edit_->setObjectName(QStringLiteral("templateDescriptionEdit"));
  description->setBuddy(template_description_edit_);

  auto* page = new QHBoxLayout;
  page->addWidget(web_page_edit_, 1);
  page->addWidget(browse_button_);
  QVBoxLayout* layout = StepLayout(panel);
  layout->addLayout(
      BesidePicture(Paragraph(panel, "Label6", strings::kWizardSelectPage, 44),
                    AddPicture(panel, "step2image1", resources::Picture::kTemplateWizardStep2)));
  layout->addWidget(web_page);
  layout->addLayout(page);
  layout->addSpacing(fontMetrics().lineSpacing() / 2);
  layout->addWidget(Paragraph(panel, "Label8", strings::kWizardDescriptionHint));
  layout->addWidget(description);
  layout->addWidget(template_description_edit_);
  layout->addStretch(1);
  return panel;
}

QWidget* TemplateWizard::BuildStep3() {
  auto* panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("steps(3)"));
  progress_bar_ = new ProgressBar(panel);
  progress_bar_->setObjectName(QStringLiteral("Bar"));
  progress_bar_->SetFillColor(QColor(0, 0, 128));
  // Hidden until Create, yet its room is kept so nothing moves then.
  QSizePolicy keep = progress_bar_->sizePolicy();
  keep.setRetainSizeWhenHidden(true);
  progress_bar_->setSizePolicy(keep);
  progress_bar_->hide();
  QVBoxLayout* layout = StepLayout(panel);
  layout->addWidget(Paragraph(panel, "Label10", strings::kWizardReady));
  layout->addSpacing(fontMetrics().lineSpacing());
  layout->addWidget(progress_bar_);
  layout->addStretch(1);
  return panel;
}

void TemplateWizard::ShowStep() {
  const bool last = step_ == 3;
  // Steps 1..3 map to stack indices 0..2.
  steps_->setCurrentIndex(step_ - 1);
  back_button_->setEnabled(step_ > 1);
  next_button_->setVisible(!last);
  create_button_->setVisible(last);
  // Enter goes on to the next step, and on the last one creates.
  next_button_->setDefault(!last);
  create_button_->setDefault(last);
  // The focus goes where typing is expected: the name on step 1, the page on step 2, and Create on
  // step 3.
  QWidget* first = step_ == 1   ? static_cast<QWidget*>(template_name_edit_)
                   : step_ == 2 ? static_cast<QWidget*>(web_page_edit_)
                                : static_cast<QWidget*>(create_button_);
  first->setFocus();
  // Create takes Next's place at once, not at the next round of events.
  layout()->activate();
}

void TemplateWizard::Next() {
  // These guards keep `step_` within 1..3 even when Next or Back is called directly.
  if (step_ >= 3) return;
  ++step_;
  ShowStep();
}

void TemplateWizard::Back() {
  if (step_ <= 1) return;
  --step_;
  ShowStep();
}

void TemplateWizard::Browse() {
  // A cancelled dialog answers the empty text, which empties the field too.
  web_page_edit_->setText(
      QString::fromStdString(desktop_.OpenFileDialog(this, PageFilters(), pages_folder_)));
}

NewTemplate TemplateWizard::Request() const {
  return {template_name_edit_->text().toStdString(), web_page_edit_->text().toStdString(),
          template_description_edit_->text().toStdString()};
}

void TemplateWizard::Create() {
  const NewTemplate request = Request();
  // An empty name or a page that FileExists rejects brings up the notice. The settings key is
  // passed along so the notice can be silenced, and the wizard stays on step 3 either way.
  if (request.name.empty() || !FileExists(request.page)) {
    ShowInfoBox(settings_, prompts_, strings::kWizardMissingInput, kMissingInputIcon,
                settings::kInfoOnTemplWiz, InfoBoxButtons::kOkOnly);
    return;
  }
  // A file of that name blocks the folder as surely as a template does.
  if (templates_.Has(request.name)) {
    // After this refusal nothing is made, and the inputs stay as they were typed.
    prompts_.ShowMessage(MessageIcon::kExclamation, strings::kAppTitle,
                         strings::kWizardAlreadyExists);
    return;
  }
  bool created = false;
  {
    // The busy cursor lives only within this block, so it is restored before the wizard either
    // hides the bar or accepts.
    const BusyCursor busy;
    progress_bar_->show();
    // A missing creator counts as a failure; the short-circuit keeps it from being called.
    created = create_ && create_(request).ok();
    if (created) {
      // The signal goes out while the dialog is still open, before accept.
      emit templateCreated(QString::fromStdString(request.name));
      // On success the bar stays shown at 100% as the dialog closes.
      progress_bar_->SetPercent(100);
    }
  }
  if (!created) {
    // On failure the bar is hidden again; reporting the error is left to the creator.
    progress_bar_->hide();
    return;
  }
  accept();
}

}  // namespace quorvel
