/*
 * Turns the progress window's auto repair, repair, replace and edit requests for a results row
 * into actions on the linked document. Each handler first checks the row's tag through TakeRow,
 * then works out the target with LinkedDocument. Auto repair and the repair dialog use templates,
 * replace copies a file the user picks, and edit opens the template editor. After a successful
 * write, MarkRepaired updates the row through a persistent index, because the list may be
 * re-sorted while the user answers. Failures show one critical message naming the link.
 */
#include "windows/repair_commands.h"

#include <QApplication>
#include <QPersistentModelIndex>
#include <optional>
#include <utility>

#include "foundation/file_system.h"
#include "foundation/safe_files.h"
#include "foundation/text_utils.h"
#include "optimizer/link_scanner.h"
#include "optimizer/object_entry.h"
#include "resources/strings.h"
#include "templates/auto_repair.h"
#include "templates/confined_path.h"
#include "templates/template_choice.h"
#include "windows/frm_optimize_progress.h"
#include "windows/frm_repair.h"
#include "windows/linked_document.h"
#include "windows/results_model.h"

namespace quorvel {

namespace {

// Repair, auto repair and replace accept broken rows and rows already repaired.
bool OffersRepair(const std::string& tag) { return tag == kTagBroken || tag == kTagRepaired; }

// Edit accepts repaired rows and existing-document rows, not broken ones.
bool OffersEdit(const std::string& tag) { return tag == kTagRepaired || tag == kTagDocument; }

/// The hourglass while a copy runs.
class BusyPointer final {
 public:
  // The destructor restores the cursor even if the copy throws, keeping Qt's override-cursor stack
  // balanced; copying is deleted so the restore happens once.
  BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyPointer() { QApplication::restoreOverrideCursor(); }
  BusyPointer(const BusyPointer&) = delete;
  BusyPointer& operator=(const BusyPointer&) = delete;
};

}  // namespace

// Parented to the window, so Qt deletes it with the window; dialogs run modally through exec until
// SetDialogRunner replaces that.
RepairCommands::RepairCommands(FrmOptimizeProgress& window, std::string page,
                               TemplateStore templates, const SettingsStore& settings,
                               UserPrompts& prompts, DesktopServices& desktop, Shell& shell,
                               const std::string& template_editor, std::string application_folder)
    : QObject(&window),
      window_(window),
      page_(std::move(page)),
      templates_(std::move(templates)),
      settings_(settings),
      prompts_(prompts),
      desktop_(desktop),
      shell_(shell),
      template_editor_(template_editor),
      application_folder_(std::move(application_folder)),
      run_dialog_([](FrmRepair& dialog) { dialog.exec(); }) {
  connect(&window_, &FrmOptimizeProgress::autoRepairRequested, this,
          &RepairCommands::AutoRepairRow);
  connect(&window_, &FrmOptimizeProgress::repairRequested, this, &RepairCommands::RepairRow);
  connect(&window_, &FrmOptimizeProgress::replaceWithRequested, this,
          &RepairCommands::ReplaceWithRow);
  connect(&window_, &FrmOptimizeProgress::editRequested, this, &RepairCommands::EditRow);
}

void RepairCommands::SetDialogRunner(DialogRunner runner) { run_dialog_ = std::move(runner); }

// Fills `link` only when `row` is in range and its tag passes `allowed`; otherwise returns false
// and leaves `link` untouched.
bool RepairCommands::TakeRow(int row, bool (*allowed)(const std::string& tag),
                             std::string* link) const {
  const ResultsModel& rows = window_.Results();
  if (row < 0 || row >= rows.rowCount()) return false;
  const ObjectEntry& entry = rows.EntryAt(row);
  if (!allowed(entry.tag)) return false;
  *link = RowLink(entry);
  return true;
}

// Repairs without a dialog, applying the template chosen for the link's path part; a folder link
// or a failing AutoRepair reports the link.
void RepairCommands::AutoRepairRow(int row) {
  std::string link;
  if (!TakeRow(row, OffersRepair, &link)) return;
  // Template directives may ask the user something; the list may be sorted
  // meanwhile, so the row is followed rather than its number.
  const QPersistentModelIndex place(window_.Results().index(row, 0));
  // Template choice and repair use the path part alone, without anchor or query.
  const std::string path_part(LinkPathPart(link));
  const std::optional<std::string> target = LinkedDocument(page_, link);
  if (!target || !AutoRepair(templates_, prompts_, page_, path_part,
                             SuitableTemplate(settings_, path_part), *target)) {
    ReportFailure(link);
    return;
  }
  MarkRepaired(place, *target);
}

// The dialog does its own writing; the row is only marked when the dialog says it repaired and the
// link names a document.
void RepairCommands::RepairRow(int row) {
  std::string link;
  if (!TakeRow(row, OffersRepair, &link)) return;
  const QPersistentModelIndex place(window_.Results().index(row, 0));
  FrmRepair dialog(templates_, settings_, prompts_, page_, link, &window_);
  run_dialog_(dialog);
  if (!dialog.Repaired()) return;
  if (const std::optional<std::string> target = LinkedDocument(page_, link)) {
    MarkRepaired(place, *target);
  }
}

void RepairCommands::ReplaceWithRow(int row) {
  std::string link;
  if (!TakeRow(row, OffersRepair, &link)) return;
  const QPersistentModelIndex place(window_.Results().index(row, 0));
  const std::optional<std::string> target = LinkedDocument(page_, link);
  // Refused before the user chooses anything: no choice could make it work.
  if (!target || !StaysInsideFolder(LinkToPath(LinkPathPart(link)))) {
    ReportFailure(link);
    return;
  }

  // The dialog starts in the application folder; a cancelled dialog or a missing file ends here
  // with no message.
  const std::string chosen = desktop_.OpenFileDialog(&window_, PageFilters(), application_folder_);
  if (chosen.empty() || !FileExists(chosen)) return;

  // The inner scope ends the busy pointer before any failure message appears.
  bool written = false;
  {
    const BusyPointer busy;
    // A file that cannot be read gives an empty text: the document is then
    // the line end alone.
    const std::string text = ReadWholeFile(chosen);
    // Only inside the page's folder, links followed, and never through one.
    const std::string site = FolderOf(page_);
    std::string err;
    // The target's folder is made first and && skips the write if that fails; `err` is not shown,
    // only the link is reported.
    written = MakeFolderInside(site, FolderOf(*target), &err) &&
              WriteInsideFolder(site, *target, text + "\r\n", &err);
  }
  if (!written) {
    ReportFailure(link);
    return;
  }
  MarkRepaired(place, *target);
}

// Only opens the document in the template editor, with the document's folder as working folder;
// the row is left as it is.
void RepairCommands::EditRow(int row) {
  std::string link;
  if (!TakeRow(row, OffersEdit, &link)) return;
  const std::optional<std::string> target = LinkedDocument(page_, link);
  if (!target) return;
  // The run found the document without regard to case; the editor needs
  // its real name.
  const std::string document = ResolveExisting(*target).value_or(*target);
  shell_.Open(template_editor_, document, FolderOf(document));
}

// An invalid index means the row is gone; the size is the document's byte count as text, 0 when
// FileSize gives nothing.
void RepairCommands::MarkRepaired(const QPersistentModelIndex& row, const std::string& document) {
  if (!row.isValid()) return;
  window_.MarkRepaired(row.row(), std::to_string(FileSize(document).value_or(0)));
}

// The message ends with the link exactly as written on the page.
void RepairCommands::ReportFailure(const std::string& link) {
  prompts_.ShowMessage(MessageIcon::kCritical, strings::kAppTitle,
                       strings::kProgressUnableToRepair + link);
}

}  // namespace quorvel
