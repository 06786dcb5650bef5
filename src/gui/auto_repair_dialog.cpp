#include "gui/auto_repair_dialog.h"

#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <algorithm>
#include <utility>

#include "foundation/text_utils.h"
#include "gui/dialog_look.h"
#include "gui/error_message.h"
#include "gui/sorting_tree.h"
#include "gui/template_wizard.h"
#include "gui/twips.h"
#include "resources/resources.h"
#include "resources/strings.h"

namespace quorvel {

namespace {

constexpr int kWidth = 6735;
constexpr int kHeight = 4335;

}  // namespace

AutoRepairDialog::AutoRepairDialog(std::vector<AutoRepairRule> rules, SettingsStore& settings,
                                   const TemplateStore& templates, UserPrompts& prompts,
                                   Shell& shell, DesktopServices& desktop,
                                   std::string& template_editor, std::string& last_path2,
                                   std::string application_folder,
                                   TemplateWizard::Creator create_template, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      loaded_rules_(std::move(rules)),
      settings_(settings),
      templates_(templates),
      prompts_(prompts),
      shell_(shell),
      desktop_(desktop),
      template_editor_(template_editor),
      last_path2_(last_path2),
      application_folder_(std::move(application_folder)),
      create_template_(std::move(create_template)) {
  setWindowTitle(QString::fromUtf8(strings::kAutoRepairCaption));

  auto* logo = new QLabel(this);
  logo->setObjectName(QStringLiteral("autoRepairPicture"));
  PlaceTwips(logo, 120, 120, 480, 480);
  logo->setPixmap(
      resources::Icon(resources::Picture::kAutoRepair).pixmap(logo->size(), devicePixelRatioF()));

  QLabel* intro = AddLabel(this, "Label1", strings::kAutoRepairIntro);
  intro->setWordWrap(true);
  intro->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  intro->setGeometry(Twips(840), Twips(120), Twips(5775), intro->heightForWidth(Twips(5775)));

  // Everything below the introduction moves down as far as it outgrew its room.
  const int shift = std::max(0, intro->geometry().bottom() + 1 + Twips(60) - Twips(720));
  auto place = [shift](QWidget* widget, int x, int y, int w = 0, int h = 0) {
    PlaceTwips(widget, x, y, w, h);
    widget->move(widget->x(), widget->y() + shift);
  };

  QLabel* criteria = AddLabel(this, "Label2", strings::kAutoRepairCriteria);
  place(criteria, 120, 720);
  criteria_edit_ = new QLineEdit(this);
  criteria_edit_->setObjectName(QStringLiteral("criteriaEdit"));
  place(criteria_edit_, 120, 960, 1815, 340);
  KeepBelow(criteria_edit_, criteria, 0);
  criteria->setBuddy(criteria_edit_);

  QLabel* templates_label = AddLabel(this, "Label3", strings::kAutoRepairTemplates);
  place(templates_label, 120, 1440);
  KeepBelow(templates_label, criteria_edit_, 4);
  templates_combo_ = new QComboBox(this);
  templates_combo_->setObjectName(QStringLiteral("templatesCombo"));
  templates_combo_->setEditable(false);
  place(templates_combo_, 120, 1680, 1815, 315);
  KeepBelow(templates_combo_, templates_label, 0);
  templates_label->setBuddy(templates_combo_);

  QFrame* separator = EtchedRule(this, 120, 2160, 1920 - 120);
  separator->setObjectName(QStringLiteral("Line9"));
  separator->move(separator->x(), separator->y() + shift);
  KeepBelow(separator, templates_combo_, 4);

  set_button_ = AddButton(this, "setButton", strings::kAutoRepairSet);
  place(set_button_, 120, 2400, 1215, 340);
  KeepBelow(set_button_, separator, 8);
  remove_button_ = AddButton(this, "removeButton", strings::kAutoRepairRemove);
  place(remove_button_, 120, 2880, 1215, 340);
  KeepBelow(remove_button_, set_button_, 4);
  options_button_ = AddButton(this, "optionsButton", strings::kAutoRepairOptions);
  place(options_button_, 120, 3360, 1215, 340);
  KeepBelow(options_button_, remove_button_, 4);

  int left_column_right = criteria_edit_->geometry().right();
  for (const QWidget* widget :
       {static_cast<const QWidget*>(templates_combo_), static_cast<const QWidget*>(set_button_),
        static_cast<const QWidget*>(remove_button_),
        static_cast<const QWidget*>(options_button_)}) {
    left_column_right = std::max(left_column_right, widget->geometry().right());
  }
  repair_rules_list_ = new SortingTree(this);
  repair_rules_list_->setObjectName(QStringLiteral("repairRulesList"));
  repair_rules_list_->setGeometry(
      std::max(Twips(2040), left_column_right + 1 + Twips(105)), Twips(720) + shift, Twips(4575),
      std::max(Twips(3015), options_button_->geometry().bottom() + 1 - (Twips(720) + shift)));
  repair_rules_list_->setHeaderLabels({QString::fromUtf8(strings::kAutoRepairColumnCriteria),
                                       QString::fromUtf8(strings::kAutoRepairColumnTemplate)});
  repair_rules_list_->header()->resizeSection(0, repair_rules_list_->width() / 2);

  ok_button_ = AddButton(this, "okButton", strings::kAutoRepairOK);
  cancel_button_ = AddButton(this, "cancelButton", strings::kAutoRepairCancel);
  ok_button_->setDefault(true);
  const int list_right = repair_rules_list_->geometry().right() + 1;
  place(ok_button_, 4320, 3840, 1095, 340);
  place(cancel_button_, 5520, 3840, 1095, 340);
  KeepBelow(ok_button_, repair_rules_list_, Twips(90));
  KeepBelow(cancel_button_, repair_rules_list_, Twips(90));
  // The buttons end flush with the list's right edge, as drawn.
  cancel_button_->move(std::max(cancel_button_->x(), list_right - cancel_button_->width()),
                       cancel_button_->y());
  ok_button_->move(cancel_button_->x() - Twips(105) - ok_button_->width(), ok_button_->y());

  setFixedSize(std::max(Twips(kWidth), cancel_button_->geometry().right() + 1 + Twips(120)),
               std::max(Twips(kHeight), cancel_button_->geometry().bottom() + 1 + Twips(120)));
  CentreOnScreen(this);

  BuildMenu();
  connect(templates_combo_, &QComboBox::currentIndexChanged, this,
          &AutoRepairDialog::TemplateChosen);
  connect(repair_rules_list_, &QTreeWidget::itemClicked, this, &AutoRepairDialog::RowClicked);
  connect(set_button_, &QPushButton::clicked, this, &AutoRepairDialog::Set);
  connect(remove_button_, &QPushButton::clicked, this, &AutoRepairDialog::Remove);
  connect(ok_button_, &QPushButton::clicked, this, &AutoRepairDialog::accept);
  connect(cancel_button_, &QPushButton::clicked, this, &AutoRepairDialog::reject);
  connect(options_button_, &QPushButton::clicked, this,
          [this] { menuOptions_->popup(QCursor::pos()); });

  const Result<std::vector<std::string>> names = templates_.List();
  if (!names) ShowError(prompts_, names.error());
  for (const std::string& name : names ? *names : std::vector<std::string>()) {
    templates_combo_->addItem(QString::fromStdString(name));
  }
  ResetFields();
  LoadRules();
}

void AutoRepairDialog::BuildMenu() {
  menuOptions_ = new QMenu(this);
  menuOptions_->setObjectName(QStringLiteral("menuOptions"));
  auto add = [this](const char* name, const char* caption) {
    QAction* item = menuOptions_->addAction(QString::fromUtf8(caption));
    item->setObjectName(QString::fromUtf8(name));
    return item;
  };
  itemNewTemplate_ = add("itemNewTemplate", strings::kAutoRepairMenuNewTemplate);
  itemEditTemplate_ = add("itemEditTemplate", strings::kAutoRepairMenuEditPage);
  itemEditDAT_ = add("itemEditDAT", strings::kAutoRepairMenuEditDataIndex);
  menuOptions_->addSeparator()->setObjectName(QStringLiteral("itembar0"));
  itemSetEditor_ = add("itemSetEditor", strings::kAutoRepairMenuSetEditor);

  connect(itemNewTemplate_, &QAction::triggered, this, &AutoRepairDialog::NewTemplate);
  connect(itemEditTemplate_, &QAction::triggered, this, [this] { EditTemplateFile(".voz"); });
  connect(itemEditDAT_, &QAction::triggered, this, [this] { EditTemplateFile(".dat"); });
  connect(itemSetEditor_, &QAction::triggered, this, &AutoRepairDialog::SetEditor);
}

void AutoRepairDialog::LoadRules() {
  for (const auto& [criteria, template_name] : loaded_rules_) {
    repair_rules_list_->AddRow(
        {QString::fromStdString(criteria), QString::fromStdString(template_name)});
  }
}

void AutoRepairDialog::TemplateChosen() {
  const QString name = templates_combo_->currentText();
  templates_combo_->setToolTip(
      name.isEmpty() ? QString()
                     : QString::fromStdString(templates_.Description(name.toStdString())));
}

void AutoRepairDialog::RowClicked(QTreeWidgetItem* row) {
  current_row_ = row;
  criteria_edit_->setText(row->text(0));
  const int index =
      templates_combo_->findText(row->text(1), Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (index >= 0) templates_combo_->setCurrentIndex(index);
}

void AutoRepairDialog::Set() {
  const QString criteria = criteria_edit_->text();
  // A criteria of blanks alone would be stored under the empty key, which
  // every link contains; without a template there is nothing to pair it with.
  if (TrimBlanks(criteria.toStdString()).empty() || templates_combo_->currentIndex() < 0) return;
  const QString template_name = templates_combo_->currentText();
  bool found = false;
  for (int i = 0; i < repair_rules_list_->topLevelItemCount(); ++i) {
    QTreeWidgetItem* row = repair_rules_list_->topLevelItem(i);
    if (row->text(0) == criteria) {
      row->setText(1, template_name);
      found = true;
    }
  }
  if (!found) repair_rules_list_->AddRow({criteria, template_name});
  ResetFields();
}

void AutoRepairDialog::Remove() {
  if (current_row_ != nullptr) {
    removed_.push_back(current_row_->text(0).toStdString());
    delete current_row_;
    current_row_ = nullptr;
    repair_rules_list_->clearSelection();
    repair_rules_list_->setCurrentItem(nullptr);
  }
  ResetFields();
}

std::vector<AutoRepairRule> AutoRepairDialog::Rules() const {
  std::vector<AutoRepairRule> rules;
  for (const QStringList& row : repair_rules_list_->Rows()) {
    rules.emplace_back(row.value(0).toStdString(), row.value(1).toStdString());
  }
  return rules;
}

void AutoRepairDialog::ResetFields() {
  criteria_edit_->clear();
  if (templates_combo_->count() > 0) templates_combo_->setCurrentIndex(0);
}

void AutoRepairDialog::NewTemplate() {
  // Window-modal without a nested event loop: the dialog and the main window
  // wait behind it all the same.
  auto* wizard = new TemplateWizard(settings_, templates_, prompts_, desktop_, application_folder_,
                                    create_template_, this);
  wizard->setAttribute(Qt::WA_DeleteOnClose);
  connect(wizard, &TemplateWizard::templateCreated, this,
          [this](const QString& name) { templates_combo_->addItem(name); });
  wizard->open();
}

void AutoRepairDialog::EditTemplateFile(const char* extension) {
  if (templates_combo_->currentIndex() < 0) return;
  const std::string name = templates_combo_->currentText().toStdString();
  shell_.Open(template_editor_, templates_.FolderPath(name) + name + extension,
              templates_.templates_folder() + name);
}

void AutoRepairDialog::SetEditor() {
  const std::string chosen = desktop_.OpenFileDialog(this, ProgramFilters(), last_path2_);
  if (chosen.empty()) return;
  template_editor_ = chosen;
  last_path2_ = FolderOf(chosen);
}

}  // namespace quorvel
