#pragma once

#include <QDialog>
#include <functional>
#include <string>

#include "foundation/error.h"
#include "foundation/settings_store.h"
#include "foundation/user_prompts.h"
#include "templates/template_store.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace quorvel {

/// Lets the user pick the template for the missing document of one broken
/// link, or take the one the choice rules suggest. Repair hands the choice
/// to the caller's repairer; a failed repair is shown and keeps the dialog
/// open for another choice, a successful one closes it.
class RepairDialog final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(RepairDialog)

 public:
  /// Makes the document from the template of the given name.
  using Repairer = std::function<Status(const std::string& template_name)>;

  /// `link` is broken, as written on its page. Everything passed by
  /// reference must outlive the dialog.
  RepairDialog(const TemplateStore& templates, const SettingsStore& settings, UserPrompts& prompts,
               std::string link, Repairer repair, QWidget* parent = nullptr);

  /// True once the repairer has succeeded.
  bool Repaired() const { return repaired_; }

  QLabel* brokenLinkLabel() const { return broken_link_label_; }
  QComboBox* templatesCombo() const { return templates_combo_; }
  QLabel* templateDescriptionLabel() const { return template_description_label_; }
  QPushButton* suggestButton() const { return suggest_button_; }
  QPushButton* repairButton() const { return repair_button_; }
  QPushButton* cancelButton() const { return cancel_button_; }

 private:
  void LayOut();
  void ShowDescription();
  void Suggest();
  void Repair();

  const TemplateStore& templates_;
  const SettingsStore& settings_;
  UserPrompts& prompts_;
  std::string link_;
  Repairer repair_;
  bool repaired_ = false;

  QLabel* link_caption_ = nullptr;
  QLabel* broken_link_label_ = nullptr;
  QLabel* hint_ = nullptr;
  QLabel* picture_ = nullptr;
  QLabel* templates_caption_ = nullptr;
  QComboBox* templates_combo_ = nullptr;
  QPushButton* suggest_button_ = nullptr;
  QLabel* description_caption_ = nullptr;
  QLabel* template_description_label_ = nullptr;
  QPushButton* repair_button_ = nullptr;
  QPushButton* cancel_button_ = nullptr;
};

}  // namespace quorvel
