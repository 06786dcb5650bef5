/*
 * Builds the dialog that edits auto-repair rules: a criteria field and template combo with Set,
 * Remove and Options buttons beside a sortable list of criteria and template rows, plus OK and
 * Cancel. The constructor lays out the widgets, builds the Options menu, connects signals, fills
 * the combo from the template store and then shows the rules it was given. Set, Remove and
 * RowClicked change only the list and removed_; nothing is written to settings here. current_row_
 * links RowClicked and Remove. The Options actions open the template wizard, open a template's
 * files in the editor, or choose that editor through the caller's strings.
 */
#include "gui/auto_repair_dialog.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "foundation/text_utils.h"
#include "gui/dialog_look.h"
#include "gui/error_message.h"
#include "gui/sorting_tree.h"
#include "gui/template_wizard.h"
#include "gui/wrapped_label.h"
#include "resources/resources.h"
#include "resources/strings.h"

namespace quorvel {

// The rules are moved in and only listed at the end of the body, once the combo has been filled.
AutoRepairDialog::AutoRepairDialog(std::vector<AutoRepairRule> rules, SettingsStore& settings,
                                   const TemplateStore& templates, UserPrompts& prompts,
                                   Shell& shell, DesktopServices& desktop,
                                   std::string& template_editor, std::string& last_path2,
                                   std::string pages_folder,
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
      pages_folder_(std::move(pages_folder)),
      create_template_(std::move(create_template)) {
  setWindowTitle(QString::fromUtf8(strings::kAutoRepairCaption));

  QLabel* logo = AddPicture(this, "autoRepairPicture", resources::Picture::kAutoRepair);
  auto* intro = new WrappedLabel(QString::fromUtf8(strings::kAutoRepairIntro), 60, this);
  intro->setObjectName(QStringLiteral("Label1"));

  QLabel* criteria = AddLabel(this, "Label2", strings::kAutoRepairCriteria);
  criteria_edit_ = new QLineEdit(this);
  criteria_edit_->setObjectName(QStringLiteral("criteriaEdit"));
  criteria->setBuddy(criteria_edit_);
  QLabel* templates_label = AddLabel(this, "Label3", strings::kAutoRepairTemplates);
  templates_combo_ = new QComboBox(this);
  templates_combo_->setObjectName(QStringLiteral("templatesCombo"));
  // A non-editable combo means currentText is one of the listed names, or empty when there are
  // none.
  templates_combo_->setEditable(false);
  templates_label->setBuddy(templates_combo_);
  set_button_ = AddButton(this, "setButton", strings::kAutoRepairSet);
  remove_button_ = AddButton(this, "removeButton", strings::kAutoRepairRemove);
  options_button_ = AddButton(this, "optionsButton", strings::kAutoRepairOptions);

  repair_rules_list_ = new SortingTree(this);
  repair_rules_list_->setObjectName(QStringLiteral("repairRulesList"));
  repair_rules_list_->setAccessibleName(QString::fromUtf8(strings::kAutoRepairListName));
  repair_rules_list_->setHeaderLabels({QString::fromUtf8(strings::kAutoRepairColumnCriteria),
                                       QString::fromUtf8(strings::kAutoRepairColumnTemplate)});
  // The criteria column sizes to its contents; the template column keeps the default behaviour.
  repair_rules_list_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);

  ok_button_ = AddButton(this, "okButton", strings::kAutoRepairOK);
  cancel_button_ = AddButton(this, "cancelButton", strings::kAutoRepairCancel);
  // As the default button, OK is pressed by Enter in any field that does not take Enter itself.
  ok_button_->setDefault(true);

  // The rule being edited and its buttons stand left of the list of rules.
  auto* fields = new QVBoxLayout;
  fields->addWidget(criteria);
  fields->addWidget(criteria_edit_);
  fields->addWidget(templates_label);
  fields->addWidget(templates_combo_);
  fields->addWidget(HorizontalRule(this, "Line9"));
  fields->addWidget(set_button_);
  fields->addWidget(remove_button_);
  fields->addWidget(options_button_);
  fields->addStretch(1);
  auto* top = new QHBoxLayout;
  top->addWidget(logo, 0, Qt::AlignTop);
  top->addWidget(intro, 1);
  auto* middle = new QHBoxLayout;
  middle->addLayout(fields);
  middle->addWidget(repair_rules_list_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok_button_);
  buttons->addWidget(cancel_button_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(middle, 1);
  layout->addLayout(buttons);
  adjustSize();
  CentreOnScreen(this);

  // The menu must exist before the Options lambda below can be run by a click.
  BuildMenu();
  // Enter in the criteria sets the rule typed there instead of closing.
  EnterPresses(criteria_edit_, set_button_);
  // Connected before the combo is filled, so adding the first name, which makes index 0 current,
  // already sets that template's tooltip.
  connect(templates_combo_, &QComboBox::currentIndexChanged, this,
          &AutoRepairDialog::TemplateChosen);
  connect(repair_rules_list_, &QTreeWidget::itemClicked, this, &AutoRepairDialog::RowClicked);
  connect(set_button_, &QPushButton::clicked, this, &AutoRepairDialog::Set);
  connect(remove_button_, &QPushButton::clicked, this, &AutoRepairDialog::Remove);
  connect(ok_button_, &QPushButton::clicked, this, &AutoRepairDialog::accept);
  connect(cancel_button_, &QPushButton::clicked, this, &AutoRepairDialog::reject);
  connect(options_button_, &QPushButton::clicked, this, [this] {
    // The pop-up opens at the button's lower left corner in screen coordinates, whatever the mouse
    // position.
    menuOptions_->popup(options_button_->mapToGlobal(QPoint(0, options_button_->height())));
  });

  // A failing List is shown to the user and leaves the combo empty; the dialog still opens.
  const Result<std::vector<std::string>> names = templates_.List();
  if (!names) ShowError(prompts_, names.error());
  // The ternary yields an empty vector on error so a failed Result is never dereferenced.
  for (const std::string& name : names ? *names : std::vector<std::string>()) {
    templates_combo_->addItem(QString::fromStdString(name));
  }
  // Selects the first template, if any, so Set has a template ready.
  ResetFields();
  LoadRules();
}

void AutoRepairDialog::BuildMenu() {
  menuOptions_ = new QMenu(this);
  menuOptions_->setObjectName(QStringLiteral("menuOptions"));
  // The object names let the actions be found with findChild.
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
  // The same handler serves both items; only the file extension differs.
  connect(itemEditTemplate_, &QAction::triggered, this, [this] { EditTemplateFile(".voz"); });
  connect(itemEditDAT_, &QAction::triggered, this, [this] { EditTemplateFile(".dat"); });
  connect(itemSetEditor_, &QAction::triggered, this, &AutoRepairDialog::SetEditor);
}

void AutoRepairDialog::LoadRules() {
  // Rows go in the order the rules were given; equal criteria in that vector become separate rows.
  for (const auto& [criteria, template_name] : loaded_rules_) {
    repair_rules_list_->AddRow(
        {QString::fromStdString(criteria), QString::fromStdString(template_name)});
  }
}

// An empty name, as when the combo has nothing current, clears the tooltip without asking the
// store. The description is shown as the store returns it, leading blanks included.
void AutoRepairDialog::TemplateChosen() {
  const QString name = templates_combo_->currentText();
  templates_combo_->setToolTip(
      name.isEmpty() ? QString()
                     : QString::fromStdString(templates_.Description(name.toStdString())));
}

// Remembers the row for Remove. The combo moves only on an exact, case-sensitive match, so a
// template that is not listed, or differs only in case, leaves the previous choice in place.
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
  // Criteria are compared exactly, so a difference of case or of blanks makes a new row. The loop
  // does not stop at the first match, so every row with this criteria gets the new template.
  for (int i = 0; i < repair_rules_list_->topLevelItemCount(); ++i) {
    QTreeWidgetItem* row = repair_rules_list_->topLevelItem(i);
    if (row->text(0) == criteria) {
      row->setText(1, template_name);
      found = true;
    }
  }
  // New rules go to the end of the list.
  if (!found) repair_rules_list_->AddRow({criteria, template_name});
  // The fields clear only after a rule was set; an ignored Set keeps what was typed.
  ResetFields();
}

void AutoRepairDialog::Remove() {
  if (current_row_ != nullptr) {
    // The criteria is kept as shown, untrimmed.
    removed_.push_back(current_row_->text(0).toStdString());
    // Deleting the item also takes it out of the tree.
    delete current_row_;
    // Clearing the pointer makes a second Remove do nothing.
    current_row_ = nullptr;
    repair_rules_list_->clearSelection();
    repair_rules_list_->setCurrentItem(nullptr);
  }
  // The fields reset even when there was nothing to remove.
  ResetFields();
}

std::vector<AutoRepairRule> AutoRepairDialog::Rules() const {
  std::vector<AutoRepairRule> rules;
  for (const QStringList& row : repair_rules_list_->Rows()) {
    // QStringList::value gives an empty string for a missing column instead of failing.
    rules.emplace_back(row.value(0).toStdString(), row.value(1).toStdString());
  }
  return rules;
}

void AutoRepairDialog::ResetFields() {
  criteria_edit_->clear();
  // With no templates the combo stays empty and current index stays -1.
  if (templates_combo_->count() > 0) templates_combo_->setCurrentIndex(0);
}

void AutoRepairDialog::NewTemplate() {
  // Window-modal without a nested event loop: the dialog and the main window
  // wait behind it all the same.
  auto* wizard = new TemplateWizard(settings_, templates_, prompts_, desktop_, pages_folder_,
                                    create_template_, this);
  // Nothing keeps a pointer to the wizard, so it deletes itself once closed.
  wizard->setAttribute(Qt::WA_DeleteOnClose);
  // A created template is appended to the end of the combo, not sorted in.
  connect(wizard, &TemplateWizard::templateCreated, this,
          [this](const QString& name) { templates_combo_->addItem(name); });
  // open() returns at once, so the constructor's caller is not blocked.
  wizard->open();
}

// Does nothing with no template chosen. For the template base the file is its folder plus base and
// the extension, and the editor runs in the templates folder plus base.
void AutoRepairDialog::EditTemplateFile(const char* extension) {
  if (templates_combo_->currentIndex() < 0) return;
  const std::string name = templates_combo_->currentText().toStdString();
  if (const Status opened =
          shell_.Open(template_editor_, templates_.FolderPath(name) + name + extension,
                      templates_.templates_folder() + name);
      !opened) {
    // A failure to start the editor is shown through the prompts.
    ShowError(prompts_, opened.error());
  }
}

void AutoRepairDialog::SetEditor() {
  // The file dialog starts in the folder the editor was last chosen from.
  const std::string chosen = desktop_.OpenFileDialog(this, ProgramFilters(), last_path2_);
  // An empty result means the dialog was cancelled; the editor and folder stay as they were.
  if (chosen.empty()) return;
  // Both writes go through references to the caller's strings, so they take effect at once,
  // whether the dialog is later accepted or cancelled.
  template_editor_ = chosen;
  // FolderOf keeps the trailing slash: /opt/tools/edit gives /opt/tools/.
  last_path2_ = FolderOf(chosen);
}

}  // namespace quorvel
