/*
 * Turns the results window's four row signals into file actions. Each handler first passes the row
 * through TakeRow with a tag test and copies the values it keeps. It then writes a document with
 * AutoRepair or ReplaceDocument, opens one in the template editor, or reports an Error through
 * ShowError. Successful writes mark the row repaired through a persistent index, so a list
 * re-sorted while a prompt was open still updates the right row.
 */
#include "gui/repair_commands.h"

#include <QApplication>
#include <QPersistentModelIndex>
#include <optional>
#include <utility>

#include "foundation/file_system.h"
#include "gui/dialog_look.h"
#include "gui/error_message.h"
#include "gui/repair_dialog.h"
#include "gui/results_model.h"
#include "gui/run_progress_window.h"
#include "resources/strings.h"
#include "templates/auto_repair.h"
#include "templates/confined_path.h"
#include "templates/document_commands.h"
#include "templates/template_choice.h"

namespace quorvel {

// With the window as QObject parent, the window deletes these commands; by default the Repair
// dialog runs modally through exec.
RepairCommands::RepairCommands(RunProgressWindow& window, std::string confine_folder,
                               TemplateStore templates, const SettingsStore& settings,
                               UserPrompts& prompts, DesktopServices& desktop, Shell& shell,
                               const std::string& template_editor)
    : QObject(&window),
      window_(window),
      confine_folder_(std::move(confine_folder)),
      templates_(std::move(templates)),
      settings_(settings),
      prompts_(prompts),
      desktop_(desktop),
      shell_(shell),
      template_editor_(template_editor),
      run_dialog_([](RepairDialog& dialog) { dialog.exec(); }) {
  connect(&window_, &RunProgressWindow::autoRepairRequested, this, &RepairCommands::AutoRepairRow);
  connect(&window_, &RunProgressWindow::repairRequested, this, &RepairCommands::RepairRow);
  connect(&window_, &RunProgressWindow::replaceWithRequested, this,
          &RepairCommands::ReplaceWithRow);
  connect(&window_, &RunProgressWindow::editRequested, this, &RepairCommands::EditRow);
}

// Lets a caller drive the dialog in place of the blocking exec, as the tests do by clicking its
// buttons.
void RepairCommands::SetDialogRunner(DialogRunner runner) { run_dialog_ = std::move(runner); }

const LinkObject* RepairCommands::TakeRow(int row, bool (*allowed)(const LinkObject&)) const {
  const ResultsModel& rows = window_.Results();
  // Out-of-range rows such as -1 or 99 yield nullptr, so stray signals do nothing.
  if (row < 0 || row >= rows.rowCount()) return nullptr;
  const LinkObject& object = rows.EntryAt(row);
  // The pointer refers into the model's rows; callers copy what they need before any prompt can
  // run.
  return allowed(object) ? &object : nullptr;
}

namespace {

/// The document a row names, or nullopt when it names a folder or the page
/// itself: then there is nothing of its own to write or open.
std::optional<std::string> DocumentOf(const LinkObject& object) {
  if (!object.names_document || object.target.empty()) return std::nullopt;
  return object.target;
}

// Gives the reason shown when a repair command meets a row without a document of its own.
Error NoDocument(const std::string& link) {
  return Error{"cannot repair " + link, "it names a folder or the page itself"};
}

}  // namespace

void RepairCommands::AutoRepairRow(int row) {
  const LinkObject* object = TakeRow(row, OffersRepair);
  if (object == nullptr) return;
  // Template directives may ask the user something; the list may be sorted
  // meanwhile, so the row is followed rather than its number, and its
  // values are copied first.
  const QPersistentModelIndex place(window_.Results().index(row, 0));
  const std::string link = object->link;
  const std::optional<std::string> target = DocumentOf(*object);
  // Checked before any template runs, so a folder link reports its failure without prompting.
  if (!target) return ReportFailure(link, NoDocument(link));
  // SuitableTemplate picks the template from the AutoRepair settings for the link; confine_folder_
  // bounds where AutoRepair may write.
  const Status repaired = AutoRepair(templates_, prompts_, link, SuitableTemplate(settings_, link),
                                     *target, confine_folder_);
  if (!repaired) return ReportFailure(link, repaired.error());
  MarkRepaired(place, *target);
}

void RepairCommands::RepairRow(int row) {
  const LinkObject* object = TakeRow(row, OffersRepair);
  if (object == nullptr) return;
  const QPersistentModelIndex place(window_.Results().index(row, 0));
  const std::optional<std::string> target = DocumentOf(*object);
  const std::string link = object->link;
  RepairDialog dialog(
      templates_, settings_, prompts_, link,
      [&](const std::string& template_name) -> Status {
        // The dialog still opens for a row without a document; only pressing Repair reports the
        // reason, through the dialog's own error message.
        if (!target) return NoDocument(link);
        return AutoRepair(templates_, prompts_, link, template_name, *target, confine_folder_);
      },
      &window_);
  // The lambda above captures target and link by reference; both are locals here and outlive the
  // dialog run.
  run_dialog_(dialog);
  // Repaired is true only after the repairer succeeded, since the dialog sets it just before
  // accepting.
  if (dialog.Repaired() && target) MarkRepaired(place, *target);
}

void RepairCommands::ReplaceWithRow(int row) {
  const LinkObject* object = TakeRow(row, OffersRepair);
  if (object == nullptr) return;
  const QPersistentModelIndex place(window_.Results().index(row, 0));
  const std::string link = object->link;
  const std::optional<std::string> target = DocumentOf(*object);
  // Refused before the user chooses anything: no choice could make it work.
  if (!target) return ReportFailure(link, NoDocument(link));
  // Checked before the file dialog, so an out-of-site target such as a/../../out.htm never asks
  // the user for a file.
  if (!IsInsideFolder(confine_folder_, *target)) {
    return ReportFailure(link,
                         Error{"cannot write " + *target, "it lies outside " + confine_folder_});
  }

  const std::string chosen = desktop_.OpenFileDialog(&window_, PageFilters(), confine_folder_);
  // An empty path means the dialog was cancelled; a chosen file that no longer exists is also
  // dropped without a message.
  if (chosen.empty() || !FileExists(chosen)) return;

  const Status replaced = [&] {
    // The busy cursor lives only for the copy, so it is restored before any error box appears.
    const BusyCursor busy;
    return ReplaceDocument(chosen, *target, confine_folder_);
  }();
  if (!replaced) return ReportFailure(link, replaced.error());
  MarkRepaired(place, *target);
}

void RepairCommands::EditRow(int row) {
  const LinkObject* object = TakeRow(row, OffersEdit);
  if (object == nullptr) return;
  const std::optional<std::string> target = DocumentOf(*object);
  // Edit does nothing at all for rows without a document, not even an error.
  if (!target) return;
  const Status opened = OpenDocument(shell_, template_editor_, *target);
  if (!opened) {
    ShowError(prompts_, opened.error(), strings::kProgressUnableToOpen + object->link);
  }
}

void RepairCommands::MarkRepaired(const QPersistentModelIndex& row, const std::string& document) {
  // The row may have gone while a prompt was open; an invalid index skips the mark.
  if (!row.isValid()) return;
  // An unreadable size counts as 0 rather than stopping the mark.
  window_.MarkRepaired(row.row(), FileSize(document).value_or(0));
}

void RepairCommands::ReportFailure(const std::string& link, const Error& error) {
  ShowError(prompts_, error, strings::kProgressUnableToRepair + link);
}

}  // namespace quorvel
