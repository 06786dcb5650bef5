#pragma once

#include <QObject>
#include <functional>
#include <string>

#include "checker/link_object.h"
#include "foundation/error.h"
#include "foundation/settings_store.h"
#include "foundation/shell.h"
#include "foundation/user_prompts.h"
#include "gui/desktop_services.h"
#include "templates/template_store.h"

class QPersistentModelIndex;

namespace quorvel {

class RunProgressWindow;
class RepairDialog;

/// Carries out the row commands of one results window: AutoRepair, Repair,
/// Replace With and Edit. The first three write the document a broken
/// link's row names, inside the page's folder, and mark the row repaired;
/// Edit opens an existing document in the template editor. Every failure is
/// shown to the user with its reason. Rows whose tag does not offer a
/// command are left alone, so an existing document or picture is never
/// overwritten.
class RepairCommands final : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(RepairCommands)

 public:
  /// Shows the Repair dialog until the user closes it.
  using DialogRunner = std::function<void(RepairDialog&)>;

  /// Attaches to `window`, which owns the object from then on. Repairs stay
  /// inside the folder tree of `confine_folder` (the site root, or the
  /// folder of the page whose run fills the window), where Replace With's
  /// dialog starts too. `template_editor` is read at each Edit, so a change
  /// of program takes effect at once. Everything passed by reference must
  /// outlive the window.
  RepairCommands(RunProgressWindow& window, std::string confine_folder, TemplateStore templates,
                 const SettingsStore& settings, UserPrompts& prompts, DesktopServices& desktop,
                 Shell& shell, const std::string& template_editor);

  /// Replaces the modal showing of the Repair dialog.
  void SetDialogRunner(DialogRunner runner);

 private:
  void AutoRepairRow(int row);
  void RepairRow(int row);
  void ReplaceWithRow(int row);
  void EditRow(int row);
  /// The row, when it exists and `allowed` accepts it.
  const LinkObject* TakeRow(int row, bool (*allowed)(const LinkObject&)) const;
  void MarkRepaired(const QPersistentModelIndex& row, const std::string& document);
  void ReportFailure(const std::string& link, const Error& error);

  RunProgressWindow& window_;
  std::string confine_folder_;
  TemplateStore templates_;
  const SettingsStore& settings_;
  UserPrompts& prompts_;
  DesktopServices& desktop_;
  Shell& shell_;
  const std::string& template_editor_;
  DialogRunner run_dialog_;
};

}  // namespace quorvel
