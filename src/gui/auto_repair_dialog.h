#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "foundation/settings_store.h"
#include "foundation/shell.h"
#include "foundation/user_prompts.h"
#include "gui/desktop_services.h"
#include "gui/template_wizard.h"
#include "settings/auto_repair_rules.h"
#include "templates/template_store.h"

class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeWidgetItem;

namespace quorvel {

class SortingTree;

/// Edits the rules that choose a template for a broken link: each pairs a
/// criteria text with a template name. The dialog only collects: its caller
/// stores Rules() when it was accepted, and deletes RemovedCriteria() either
/// way. Its Options menu makes new templates, opens a template's files in
/// the template editor and chooses that editor.
class AutoRepairDialog final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(AutoRepairDialog)

 public:
  /// `template_editor` (the program that edits template files) and
  /// `last_path2` (the folder it was last chosen from) belong to the main
  /// window: the dialog reads them and Set Default editor changes them.
  /// Everything passed by reference must outlive the dialog. The wizard's
  /// Browse starts in `pages_folder`; `settings` keeps the wizard's
  /// "do not show again" answers; `create_template` makes what the wizard
  /// collects.
  AutoRepairDialog(std::vector<AutoRepairRule> rules, SettingsStore& settings,
                   const TemplateStore& templates, UserPrompts& prompts, Shell& shell,
                   DesktopServices& desktop, std::string& template_editor, std::string& last_path2,
                   std::string pages_folder, TemplateWizard::Creator create_template,
                   QWidget* parent = nullptr);

  SortingTree* repairRulesList() const { return repair_rules_list_; }
  QLineEdit* criteriaEdit() const { return criteria_edit_; }
  QComboBox* templatesCombo() const { return templates_combo_; }
  QPushButton* setButton() const { return set_button_; }
  QPushButton* removeButton() const { return remove_button_; }
  QPushButton* optionsButton() const { return options_button_; }
  QPushButton* okButton() const { return ok_button_; }
  QPushButton* cancelButton() const { return cancel_button_; }
  /// The Options pop-up, which opens under its button; trigger its items to
  /// act without showing it.
  QMenu* menuOptions() const { return menuOptions_; }
  QAction* itemNewTemplate() const { return itemNewTemplate_; }
  QAction* itemEditTemplate() const { return itemEditTemplate_; }
  QAction* itemEditDAT() const { return itemEditDAT_; }
  QAction* itemSetEditor() const { return itemSetEditor_; }

  /// The rules as listed now, in the list's order.
  std::vector<AutoRepairRule> Rules() const;
  /// The criteria of the rules Remove took out of the list.
  const std::vector<std::string>& RemovedCriteria() const { return removed_; }

 private:
  void BuildMenu();
  void LoadRules();
  void TemplateChosen();
  void RowClicked(QTreeWidgetItem* row);
  void Set();
  void Remove();
  void ResetFields();
  /// Opens the wizard window-modal; a template it creates joins the list.
  void NewTemplate();
  /// Opens the chosen template's file with `extension` in the template editor.
  void EditTemplateFile(const char* extension);
  void SetEditor();

  std::vector<AutoRepairRule> loaded_rules_;
  std::vector<std::string> removed_;
  SettingsStore& settings_;
  const TemplateStore& templates_;
  UserPrompts& prompts_;
  Shell& shell_;
  DesktopServices& desktop_;
  std::string& template_editor_;
  std::string& last_path2_;
  std::string pages_folder_;
  TemplateWizard::Creator create_template_;
  /// The row last clicked; none after it is removed.
  QTreeWidgetItem* current_row_ = nullptr;

  SortingTree* repair_rules_list_ = nullptr;
  QLineEdit* criteria_edit_ = nullptr;
  QComboBox* templates_combo_ = nullptr;
  QPushButton* set_button_ = nullptr;
  QPushButton* remove_button_ = nullptr;
  QPushButton* options_button_ = nullptr;
  QPushButton* ok_button_ = nullptr;
  QPushButton* cancel_button_ = nullptr;
  QMenu* menuOptions_ = nullptr;
  QAction* itemNewTemplate_ = nullptr;
  QAction* itemEditTemplate_ = nullptr;
  QAction* itemEditDAT_ = nullptr;
  QAction* itemSetEditor_ = nullptr;
};

}  // namespace quorvel
