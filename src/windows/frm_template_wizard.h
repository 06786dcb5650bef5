#pragma once

#include <QDialog>
#include <string>

#include "foundation/settings_store.h"
#include "foundation/user_prompts.h"
#include "templates/template_store.h"
#include "windows/desktop_services.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace quorvel {

class ProgressBar;

/// "General" key that silences the wizard's notice about missing input.
inline constexpr const char* kTemplateWizardInfoKey = "InfoOnTemplWiz";

/// Turns an existing web page into a new template in three steps: the name,
/// the page and a description, then Create. The new template is a folder in
/// the templates folder holding a copy of the page and a one-line data index.
class FrmTemplateWizard final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(FrmTemplateWizard)

 public:
  /// Everything passed by reference must outlive the wizard. Browse starts in
  /// `application_folder`.
  FrmTemplateWizard(SettingsStore& settings, const TemplateStore& templates, UserPrompts& prompts,
                    DesktopServices& desktop, std::string application_folder,
                    QWidget* parent = nullptr);

  /// 1 (name), 2 (page and description) or 3 (ready to create).
  int Step() const { return step_; }

  QStackedWidget* steps() const { return steps_; }
  QLineEdit* txtTemplName() const { return txtTemplName_; }
  QLineEdit* txtWebPage() const { return txtWebPage_; }
  QLineEdit* txtTmplDescr() const { return txtTmplDescr_; }
  QPushButton* cmdBack() const { return cmdBack_; }
  QPushButton* cmdNext() const { return cmdNext_; }
  QPushButton* cmdClose() const { return cmdClose_; }
  QPushButton* cmdBrowse() const { return cmdBrowse_; }
  ProgressBar* Bar() const { return progress_bar_; }

 signals:
  /// A template was created under `name`; sent just before the wizard closes.
  void templateCreated(const QString& name);

 private:
  QWidget* BuildStep1();
  QWidget* BuildStep2();
  QWidget* BuildStep3();
  void Next();
  void Back();
  void Browse();
  void CloseClicked();
  void Create();
  /// Makes the folder, the page and the data index of `name`. On failure it
  /// removes what it made and returns the message for the user; otherwise
  /// returns the empty text.
  std::string MakeTemplate(const std::string& name);

  SettingsStore& settings_;
  const TemplateStore& templates_;
  UserPrompts& prompts_;
  DesktopServices& desktop_;
  std::string application_folder_;
  int step_ = 1;

  QLabel* banner_ = nullptr;
  QStackedWidget* steps_ = nullptr;
  QLineEdit* txtTemplName_ = nullptr;
  QLineEdit* txtWebPage_ = nullptr;
  QLineEdit* txtTmplDescr_ = nullptr;
  QPushButton* cmdBrowse_ = nullptr;
  ProgressBar* progress_bar_ = nullptr;
  QPushButton* cmdBack_ = nullptr;
  QPushButton* cmdNext_ = nullptr;
  QPushButton* cmdClose_ = nullptr;
};

}  // namespace quorvel
