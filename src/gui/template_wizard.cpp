#include "gui/template_wizard.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <algorithm>
#include <utility>

#include "foundation/file_system.h"
#include "gui/dialog_look.h"
#include "gui/info_box.h"
#include "gui/progress_bar.h"
#include "gui/twips.h"
#include "resources/resources.h"
#include "resources/strings.h"
#include "settings/settings_catalogue.h"

namespace quorvel {

namespace {

constexpr int kWidth = 7215;
constexpr int kHeight = 4335;
constexpr int kPanelHeight = 3495;
constexpr auto kMissingInputIcon = resources::Picture::kTemplateWizard;

/// Pixels between a control and the one above it, and between paragraphs.
constexpr int kControlGap = 4;
constexpr int kParagraphGap = 10;

void PlaceBelow(QWidget* widget, const QWidget* above, int x, int y, int w = 0, int h = 0) {
  PlaceTwips(widget, x, y, w, h);
  widget->move(widget->x(), Below(above, y, kControlGap));
}

QLabel* AddPicture(QWidget* parent, const char* name, resources::Picture icon) {
  auto* picture = new QLabel(parent);
  picture->setObjectName(QString::fromUtf8(name));
  PlaceTwips(picture, 4320, 0, 480, 480);
  picture->setPixmap(resources::Icon(icon).pixmap(picture->size(), parent->devicePixelRatioF()));
  return picture;
}

}  // namespace

TemplateWizard::TemplateWizard(SettingsStore& settings, const TemplateStore& templates,
                               UserPrompts& prompts, DesktopServices& desktop,
                               std::string application_folder, Creator create, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      settings_(settings),
      templates_(templates),
      prompts_(prompts),
      desktop_(desktop),
      application_folder_(std::move(application_folder)),
      create_(std::move(create)) {
  setWindowTitle(QString::fromUtf8(strings::kWizardCaption));
  setWindowIcon(resources::Icon(resources::Picture::kTemplateWizard));

  banner_ = new QLabel(this);
  banner_->setObjectName(QStringLiteral("Image1"));
  banner_->setFrameShape(QFrame::Box);
  banner_->setScaledContents(true);
  PlaceTwips(banner_, 120, 120, 2010, 3450);
  banner_->setPixmap(
      resources::Bitmap(resources::Artwork::kWizardBanner, banner_->size() * devicePixelRatioF()));

  steps_ = new QStackedWidget(this);
  steps_->setObjectName(QStringLiteral("steps"));
  steps_->addWidget(BuildStep1());
  steps_->addWidget(BuildStep2());
  steps_->addWidget(BuildStep3());
  int panel_height = Twips(kPanelHeight);
  for (int i = 0; i < steps_->count(); ++i) {
    panel_height = std::max(panel_height, steps_->widget(i)->childrenRect().bottom() + 1);
  }
  steps_->setGeometry(Twips(2280), Twips(120), Twips(4815), panel_height);

  const int line_top = std::max(Twips(3720), steps_->geometry().bottom() + Twips(105));
  QFrame* line = EtchedRule(this, 120, 3720, 7080 - 120);
  line->move(line->x(), line_top);

  back_button_ = AddButton(this, "backButton", strings::kWizardBack);
  next_button_ = AddButton(this, "nextButton", strings::kWizardNext);
  close_button_ = AddButton(this, "closeButton", strings::kWizardCancel);
  next_button_->setFont(DesignFont(font(), 8.25, true));
  next_button_->setDefault(true);
  // The widest caption decides, so "C&reate" fits where "Cancel" stood.
  close_button_->setText(QString::fromUtf8(strings::kWizardCreate));
  const int close_width = close_button_->sizeHint().width();
  close_button_->setText(QString::fromUtf8(strings::kWizardCancel));
  const int buttons_top = std::max(Twips(3840), line_top + Twips(120));
  PlaceTwips(back_button_, 3710, 3840, 1095, 340);
  PlaceTwips(next_button_, 4800, 3840, 1095, 340);
  PlaceTwips(close_button_, 6000, 3840, 1095, 340);
  close_button_->resize(std::max(close_button_->width(), close_width), close_button_->height());
  next_button_->move(std::max(next_button_->x(), back_button_->geometry().right() + 1), 0);
  close_button_->move(std::max(close_button_->x(), next_button_->geometry().right() + Twips(105)),
                      0);
  for (QPushButton* button : {back_button_, next_button_, close_button_})
    button->move(button->x(), buttons_top);
  back_button_->setEnabled(false);

  setFixedSize(std::max(Twips(kWidth), close_button_->geometry().right() + Twips(120)),
               std::max(Twips(kHeight), close_button_->geometry().bottom() + Twips(120)));
  CentreOnScreen(this);

  connect(next_button_, &QPushButton::clicked, this, &TemplateWizard::Next);
  connect(back_button_, &QPushButton::clicked, this, &TemplateWizard::Back);
  connect(close_button_, &QPushButton::clicked, this, &TemplateWizard::CloseClicked);
  connect(browse_button_, &QPushButton::clicked, this, &TemplateWizard::Browse);
  steps_->setCurrentIndex(0);
  template_name_edit_->setFocus();
}

QWidget* TemplateWizard::BuildStep1() {
  auto* panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("steps(1)"));
  QLabel* title = AddLabel(panel, "Label1", strings::kWizardTitle, Qt::PlainText);
  QFont title_font = DesignFont(font(), 20.25, true);
  title_font.setFamily(QStringLiteral("Times New Roman"));
  title_font.setStyleHint(QFont::Serif);
  title->setFont(title_font);
  PlaceTwips(title, 0, 0);
  QLabel* intro = AddLabel(panel, "Label2", strings::kWizardIntro, Qt::PlainText);
  PlaceWrapped(intro, 0, Below(title, 600), 4695, 615);
  QLabel* choose = AddLabel(panel, "Label3", strings::kWizardChooseName, Qt::PlainText);
  PlaceWrapped(choose, 0, Below(intro, 1440, kParagraphGap), 4695);
  QLabel* new_template = AddLabel(panel, "Label4", strings::kWizardNewTemplate, Qt::PlainText);
  PlaceBelow(new_template, choose, 0, 2040);
  template_name_edit_ = new QLineEdit(panel);
  template_name_edit_->setObjectName(QStringLiteral("templateNameEdit"));
  PlaceBelow(template_name_edit_, new_template, 0, 2280, 3855, 340);
  QLabel* next = AddLabel(panel, "Label5", strings::kWizardChooseNext, Qt::PlainText);
  PlaceBelow(next, template_name_edit_, 0, 3000);
  AddPicture(panel, "step1image1", resources::Picture::kTemplateWizard);
  return panel;
}

QWidget* TemplateWizard::BuildStep2() {
  auto* panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("steps(2)"));
  QLabel* select = AddLabel(panel, "Label6", strings::kWizardSelectPage, Qt::PlainText);
  PlaceWrapped(select, 0, 0, 4215);
  QLabel* web_page = AddLabel(panel, "Label7", strings::kWizardWebPage, Qt::PlainText);
  PlaceBelow(web_page, select, 0, 840);
  web_page_edit_ = new QLineEdit(panel);
  web_page_edit_->setObjectName(QStringLiteral("webPageEdit"));
  PlaceBelow(web_page_edit_, web_page, 0, 1080, 3615, 340);
  browse_button_ = AddButton(panel, "browseButton", strings::kWizardBrowse);
  PlaceTwips(browse_button_, 3720, 1080, 1095, 340);
  // Browse keeps to the panel's right edge; the page box gives way to it.
  browse_button_->move(Twips(4815) - browse_button_->width(), web_page_edit_->y());
  web_page_edit_->resize(std::min(web_page_edit_->width(), browse_button_->x() - Twips(105)),
                         web_page_edit_->height());
  QLabel* hint = AddLabel(panel, "Label8", strings::kWizardDescriptionHint, Qt::PlainText);
  PlaceWrapped(hint, 0, Below(web_page_edit_, 1800, kParagraphGap), 4665);
  QLabel* description = AddLabel(panel, "Label9", strings::kWizardDescription, Qt::PlainText);
  PlaceBelow(description, hint, 0, 2760);
  template_description_edit_ = new QLineEdit(panel);
  template_description_edit_->setObjectName(QStringLiteral("templateDescriptionEdit"));
  PlaceBelow(template_description_edit_, description, 0, 3000, 3615, 340);
  AddPicture(panel, "step2image1", resources::Picture::kTemplateWizardStep2);
  return panel;
}

QWidget* TemplateWizard::BuildStep3() {
  auto* panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("steps(3)"));
  QLabel* ready = AddLabel(panel, "Label10", strings::kWizardReady, Qt::PlainText);
  PlaceWrapped(ready, 0, 0, 4605);
  progress_bar_ = new ProgressBar(panel);
  progress_bar_->setObjectName(QStringLiteral("Bar"));
  progress_bar_->SetFillColor(QColor(0, 0, 128));
  PlaceTwips(progress_bar_, 120, 1560, 4575, 255);
  progress_bar_->move(progress_bar_->x(), Below(ready, 1560));
  progress_bar_->hide();
  return panel;
}

void TemplateWizard::Next() {
  if (step_ >= 3) return;
  ++step_;
  if (step_ == 3) {
    next_button_->setEnabled(false);
    close_button_->setText(QString::fromUtf8(strings::kWizardCreate));
  }
  steps_->setCurrentIndex(step_ - 1);
  back_button_->setEnabled(true);
  if (step_ == 2) web_page_edit_->setFocus();
}

void TemplateWizard::Back() {
  if (step_ <= 1) return;
  --step_;
  if (close_button_->text() == QString::fromUtf8(strings::kWizardCreate)) {
    close_button_->setText(QString::fromUtf8(strings::kWizardCancel));
    next_button_->setEnabled(true);
  }
  steps_->setCurrentIndex(step_ - 1);
  if (step_ == 1) {
    back_button_->setEnabled(false);
    template_name_edit_->setFocus();
  }
}

void TemplateWizard::Browse() {
  // A cancelled dialog answers the empty text, which empties the field too.
  web_page_edit_->setText(
      QString::fromStdString(desktop_.OpenFileDialog(this, PageFilters(), application_folder_)));
}

void TemplateWizard::CloseClicked() {
  if (step_ == 3) {
    Create();
  } else {
    reject();
  }
}

NewTemplate TemplateWizard::Request() const {
  return {template_name_edit_->text().toStdString(), web_page_edit_->text().toStdString(),
          template_description_edit_->text().toStdString()};
}

void TemplateWizard::Create() {
  const NewTemplate request = Request();
  if (request.name.empty() || !FileExists(request.page)) {
    ShowInfoBox(settings_, prompts_, strings::kWizardMissingInput, kMissingInputIcon,
                settings::kInfoOnTemplWiz, InfoBoxButtons::kOkOnly);
    return;
  }
  // A file of that name blocks the folder as surely as a template does.
  if (templates_.Has(request.name)) {
    prompts_.ShowMessage(MessageIcon::kExclamation, strings::kAppTitle,
                         strings::kWizardAlreadyExists);
    return;
  }
  bool created = false;
  {
    const BusyCursor busy;
    progress_bar_->show();
    created = create_ && create_(request).ok();
    if (created) {
      emit templateCreated(QString::fromStdString(request.name));
      progress_bar_->SetPercent(100);
    }
  }
  if (!created) {
    progress_bar_->hide();
    return;
  }
  accept();
}

}  // namespace quorvel
