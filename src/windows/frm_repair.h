#pragma once

#include <QDialog>
#include <string>

#include "foundation/settings_store.h"
#include "foundation/user_prompts.h"
#include "templates/template_store.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace quorvel {

/// Makes the missing document of one broken link from a template the user
/// picks, or the one the choice rules suggest. A failed repair keeps the
/// dialog open for another choice; a successful one closes it.
class FrmRepair final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(FrmRepair)

 public:
  /// `link` is broken, as written on its page; `target` is the document it
  /// names (empty when it names none of its own) and `confine_folder` the
  /// folder tree a repair may write into. Everything passed by reference
  /// must outlive the dialog.
  FrmRepair(const TemplateStore& templates, const SettingsStore& settings, UserPrompts& prompts,
            std::string link, std::string target, std::string confine_folder,
            QWidget* parent = nullptr);

  /// True once Repair has written the document.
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
  std::string target_;
  std::string confine_folder_;
  bool repaired_ = false;

  QLabel* Label1_ = nullptr;
  QLabel* lblBrokenLink_ = nullptr;
  QLabel* Label2_ = nullptr;
  QLabel* Image1_ = nullptr;
  QLabel* Label3_ = nullptr;
  QComboBox* cmbTemplates_ = nullptr;
  QPushButton* cmdSuggest_ = nullptr;
  QLabel* Label4_ = nullptr;
  QLabel* lblTemplDescr_ = nullptr;
  QPushButton* cmdRepair_ = nullptr;
  QPushButton* cmdCancel_ = nullptr;
};

}  // namespace quorvel
