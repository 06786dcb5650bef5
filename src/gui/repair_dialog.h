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

  QLabel* lblBrokenLink() const { return lblBrokenLink_; }
  QComboBox* cmbTemplates() const { return cmbTemplates_; }
  QLabel* lblTemplDescr() const { return lblTemplDescr_; }
  QPushButton* cmdSuggest() const { return cmdSuggest_; }
  QPushButton* cmdRepair() const { return cmdRepair_; }
  QPushButton* cmdCancel() const { return cmdCancel_; }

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
  QLabel* lblBrokenLink_ = nullptr;
  QLabel* hint_ = nullptr;
  QLabel* picture_ = nullptr;
  QLabel* templates_caption_ = nullptr;
  QComboBox* cmbTemplates_ = nullptr;
  QPushButton* cmdSuggest_ = nullptr;
  QLabel* description_caption_ = nullptr;
  QLabel* lblTemplDescr_ = nullptr;
  QPushButton* cmdRepair_ = nullptr;
  QPushButton* cmdCancel_ = nullptr;
};

}  // namespace quorvel
