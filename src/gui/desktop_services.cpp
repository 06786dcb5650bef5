/*
 * Desktop helpers built on Qt: file filters for pages and programs, open and folder dialogs, the
 * default browser's program, and moving files to the trash. OpenFileDialog converts each
 * FileFilter into Qt's "Description (patterns)" form. When one filter is executables-only, it uses
 * Qt's own dialog with a ProgramsOnly proxy that is switched on whenever that filter is chosen.
 * DefaultBrowser asks xdg-mime which desktop entry opens HTML, locates that entry file and takes
 * the program from its Exec line.
 */
#include "gui/desktop_services.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QProcess>
#include <QSortFilterProxyModel>
#include <QStandardPaths>
#include <QStringList>

#include "foundation/file_system.h"
#include "foundation/text_utils.h"

namespace quorvel {

std::vector<FileFilter> PageFilters() {
  return {{"HTML documents (*.htm;*.html)", "*.htm;*.html"},
          {"pre-processed HTML (*.htx;*.asp)", "*.htx;*.asp"},
          {"Text documents (*.txt)", "*.txt"},
          {"HyperText Template (*.htt)", "*.htt"},
          {"All files (*.*)", "*.*"}};
}

std::vector<FileFilter> ProgramFilters() {
  // The third field marks the filter that OpenFileDialog enforces through ProgramsOnly.
  return {{"Programs (executable files)", "*", true}, {"All files (*.*)", "*.*"}};
}

bool ShownAsProgram(const std::string& path) {
  const QFileInfo info(QString::fromStdString(path));
  // Folders count, so the user can still open them to reach a program inside.
  return info.isDir() || (info.isFile() && info.isExecutable());
}

namespace {

/// Hides the files without an execute permission while `active`.
class ProgramsOnly final : public QSortFilterProxyModel {
 public:
  void SetActive(bool active) {
    if (active == active_) return;
    active_ = active;
    // The filter is rerun only on a real change, because invalidateFilter makes the view reload
    // its rows.
    invalidateFilter();
  }

 protected:
  bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
    if (!active_) return true;
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    // Any source other than a file system model is left unfiltered.
    if (files == nullptr) return true;
    return ShownAsProgram(files->filePath(files->index(row, 0, parent)).toStdString());
  }

 private:
  bool active_ = false;
};

/// Qt wants "Description (pattern pattern)"; descriptions that already show
/// their pattern keep it, the rest gain it.
QString QtFilter(const FileFilter& filter) {
  // An executables-only filter lists every name; the dialog hides the
  // pattern, so the description shows as written.
  if (filter.executables_only) return QString::fromStdString(filter.description) + " (*)";
  QString patterns = QString::fromStdString(filter.pattern);
  // Example: {"HTML documents (*.htm;*.html)", "*.htm;*.html"} becomes "HTML documents (*.htm
  // *.html)".
  patterns.replace(';', ' ');
  // "*.*" would miss names without a dot, so "All files (*.*)" becomes "All files (*)".
  if (filter.pattern == "*.*") patterns = QStringLiteral("*");
  const QString description = QString::fromStdString(filter.description);
  const qsizetype bracket = description.indexOf('(');
  // With no bracket, or one at the very start, the whole description is the label.
  const QString label = bracket > 0 ? description.left(bracket).trimmed() : description;
  return label + QStringLiteral(" (") + patterns + QStringLiteral(")");
}

}  // namespace

std::string QtDesktopServices::OpenFileDialog(QWidget* owner,
                                              const std::vector<FileFilter>& filters,
                                              const std::string& initial_folder) {
  QStringList qt_filters;
  QStringList executable_filters;
  for (const FileFilter& filter : filters) {
    qt_filters << QtFilter(filter);
    // The converted text is kept so the string that filterSelected sends can be matched against
    // it.
    if (filter.executables_only) executable_filters << qt_filters.back();
  }
  if (executable_filters.isEmpty()) {
    return QFileDialog::getOpenFileName(owner, QStringLiteral("Open"),
                                        QString::fromStdString(initial_folder),
                                        qt_filters.join(QStringLiteral(";;")))
        .toStdString();
  }
  // The desktop's own dialog cannot filter on permissions; Qt's can, through
  // a proxy over its file list.
  QFileDialog dialog(owner, QStringLiteral("Open"), QString::fromStdString(initial_folder));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters(qt_filters);
  auto* programs = new ProgramsOnly;
  dialog.setProxyModel(programs);
  const auto choose = [programs, executable_filters](const QString& chosen) {
    // filterSelected sends the filter's text, and a match against the kept strings decides whether
    // files that are not programs are hidden.
    programs->SetActive(executable_filters.contains(chosen));
  };
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, choose);
  dialog.selectNameFilter(qt_filters.front());
  // The first filter's state is applied directly, without waiting on the signal.
  choose(qt_filters.front());
  // Cancelling, or choosing nothing, returns an empty string.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front().toStdString();
}

std::string QtDesktopServices::BrowseForFolder(const std::string& title, QWidget* owner,
                                               const std::string& initial_folder) {
  const QString folder = QFileDialog::getExistingDirectory(owner, QString::fromStdString(title),
                                                           QString::fromStdString(initial_folder));
  // A folder that no longer exists also gives an empty result.
  if (folder.isEmpty() || !QDir(folder).exists()) return {};
  std::string path = QDir::cleanPath(folder).toStdString();
  return path;
}

std::string ProgramOfDesktopEntry(const std::string& entry_text) {
  bool in_entry = false;
  std::string program;
  ForEachLine(entry_text, [&](const TextLine& line) {
    // Only the first Exec= line found counts.
    if (!program.empty()) return;
    if (line.text.starts_with('[')) {
      // Any other group header stops Exec= lines from counting until [Desktop Entry] appears
      // again.
      in_entry = line.text == "[Desktop Entry]";
      return;
    }
    if (!in_entry || !line.text.starts_with("Exec=")) return;
    const std::string_view exec = line.text.substr(5);
    const auto end = exec.find(' ');
    // Example: "Exec=/usr/bin/browser %u" gives "/usr/bin/browser", since the line is cut at the
    // first space.
    program = std::string(exec.substr(0, end));
  });
  // "env VAR=x program" and quoted names are rare for browsers; keep it simple.
  if (program.size() >= 2 && program.front() == '"' && program.back() == '"') {
    program = program.substr(1, program.size() - 2);
  }
  return program;
}

std::string QtDesktopServices::DefaultBrowser() {
  QProcess query;
  query.start(QStringLiteral("xdg-mime"),
              {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("text/html")});
  // Waits three seconds at most; a missing xdg-mime, a timeout or a failing exit all give an empty
  // result.
  if (!query.waitForFinished(3000) || query.exitCode() != 0) return {};
  const QString entry = QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
  if (entry.isEmpty()) return {};
  // The entry is a desktop entry file name, looked up in the standard applications folders.
  const QString path = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, entry);
  if (path.isEmpty()) return {};
  return ProgramOfDesktopEntry(ReadWholeFile(path.toStdString()));
}

Status QtDesktopServices::MoveToTrash(const std::string& path) {
  QFile file(QString::fromStdString(path));
  // An empty Status means the file was moved.
  if (!file.moveToTrash())
    return Error{"cannot move " + path + " to the trash", file.errorString().toStdString()};
  return {};
}

}  // namespace quorvel
