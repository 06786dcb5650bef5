#pragma once

#include <QDialog>
#include <functional>
#include <string>

#include "foundation/error.h"
#include "foundation/settings_store.h"
#include "foundation/user_prompts.h"
#include "gui/desktop_services.h"
#include "templates/template_store.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace quorvel {

class ProgressBar;

/// Collects a new template in three steps: the name, the page it is made
/// from and a description. Back and Next walk the steps and Cancel leaves
/// on any of them; on the last, Create stands in Next's place as the default
/// button. Create hands the inputs to the wizard's creator (the caller,
/// which makes the template and reports a failure); the wizard closes when
/// that succeeded and stays on the last step when it did not.
class TemplateWizard final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TemplateWizard)

 public:
  /// Makes the template asked for; an error leaves the wizard open.
  using Creator = std::function<Status(const NewTemplate&)>;

  /// Everything passed by reference must outlive the wizard. Browse starts in
  /// `pages_folder`. `templates` is only read, to refuse a name that is
  /// taken before anything is made.
  TemplateWizard(SettingsStore& settings, const TemplateStore& templates, UserPrompts& prompts,
                 DesktopServices& desktop, std::string pages_folder, Creator create,
                 QWidget* parent = nullptr);

  /// What the inputs ask for now.
  NewTemplate Request() const;

  /// 1 (name), 2 (page and description) or 3 (ready to create).
  int Step() const { return step_; }

  QStackedWidget* steps() const { return steps_; }
  QLineEdit* templateNameEdit() const { return template_name_edit_; }
  QLineEdit* webPageEdit() const { return web_page_edit_; }
  QLineEdit* templateDescriptionEdit() const { return template_description_edit_; }
  QPushButton* backButton() const { return back_button_; }
  QPushButton* nextButton() const { return next_button_; }
  QPushButton* createButton() const { return create_button_; }
  QPushButton* cancelButton() const { return cancel_button_; }
  QPushButton* browseButton() const { return browse_button_; }
  ProgressBar* Bar() const { return progress_bar_; }

 signals:
  /// A template was created under `name`; sent just before the wizard closes.
  void templateCreated(const QString& name);

 private:
  QWidget* BuildStep1();
  QWidget* BuildStep2();
  QWidget* BuildStep3();
  /// Shows the step `step_` names, with its buttons and its first input.
  void ShowStep();
  void Next();
  void Back();
  void Browse();
  void Create();

  SettingsStore& settings_;
  const TemplateStore& templates_;
  UserPrompts& prompts_;
  DesktopServices& desktop_;
  std::string pages_folder_;
  Creator create_;
  int step_ = 1;

  QLabel* banner_ = nullptr;
  QStackedWidget* steps_ = nullptr;
  QLineEdit* template_name_edit_ = nullptr;
  QLineEdit* web_page_edit_ = nullptr;
  QLineEdit* template_description_edit_ = nullptr;
  QPushButton* browse_button_ = nullptr;
  ProgressBar* progress_bar_ = nullptr;
  QPushButton* back_button_ = nullptr;
  QPushButton* next_button_ = nullptr;
  QPushButton* create_button_ = nullptr;
  QPushButton* cancel_button_ = nullptr;
};

}  // namespace quorvel
