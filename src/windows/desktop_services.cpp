/*
 * Qt-based desktop services: file filters for the open dialog, a folder picker, finding the
 * default browser's program, and moving files to the trash. Filters are kept as a description plus
 * semicolon-separated patterns and turned into Qt's form only when a dialog opens. The default
 * browser is found by asking xdg-mime for the desktop entry that handles text/html, locating that
 * file in the application folders and reading its Exec line.
 */
#include "windows/desktop_services.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QProcess>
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
  return {{"Programs", "*.exe;*.com"}, {"All files (*.*)", "*.*"}};
}

namespace {

/// Qt wants "Description (pattern pattern)"; descriptions that already show
/// their pattern keep it, the rest gain it.
QString QtFilter(const FileFilter& filter) {
  QString patterns = QString::fromStdString(filter.pattern);
  patterns.replace(';', ' ');
  // "*" matches every name, whereas the glob "*.*" needs a dot in the name.
  if (filter.pattern == "*.*") patterns = QStringLiteral("*");
  const QString description = QString::fromStdString(filter.description);
  const qsizetype bracket = description.indexOf('(');
  // A bracket at index 0, or none at all, keeps the whole description; "HTML documents
  // (*.htm;*.html)" becomes "HTML documents (*.htm *.html)" and "Programs" becomes "Programs
  // (*.exe *.com)".
  const QString label = bracket > 0 ? description.left(bracket).trimmed() : description;
  return label + QStringLiteral(" (") + patterns + QStringLiteral(")");
}

}  // namespace

std::string QtDesktopServices::OpenFileDialog(QWidget* owner,
                                              const std::vector<FileFilter>& filters,
                                              const std::string& initial_folder) {
  QStringList qt_filters;
  for (const FileFilter& filter : filters) qt_filters << QtFilter(filter);
  // Qt separates filters with ";;", and a cancelled dialog returns an empty string.
  return QFileDialog::getOpenFileName(owner, QStringLiteral("Open"),
                                      QString::fromStdString(initial_folder),
                                      qt_filters.join(QStringLiteral(";;")))
      .toStdString();
}

std::string QtDesktopServices::BrowseForFolder(const std::string& title, QWidget* owner) {
  const QString folder =
      QFileDialog::getExistingDirectory(owner, QString::fromStdString(title), QString());
  // A cancelled picker and a folder that no longer exists both give an empty string.
  if (folder.isEmpty() || !QDir(folder).exists()) return {};
  std::string path = QDir::cleanPath(folder).toStdString();
  return path;
}

std::string ProgramOfDesktopEntry(const std::string& entry_text) {
  bool in_entry = false;
  std::string program;
  ForEachLine(entry_text, [&](const TextLine& line) {
    // Once an Exec value is found every later line is ignored, so the first match wins.
    if (!program.empty()) return;
    if (line.text.starts_with('[')) {
      // Each group header decides whether the following lines belong to [Desktop Entry]; Exec
      // lines in other groups are skipped.
      in_entry = line.text == "[Desktop Entry]";
      return;
    }
    if (!in_entry || !line.text.starts_with("Exec=")) return;
    const std::string_view exec = line.text.substr(5);
    // Arguments after the first space are dropped: "Exec=/usr/bin/browser %u" gives
    // "/usr/bin/browser".
    const auto end = exec.find(' ');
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
  // A query that does not finish within three seconds, or exits non-zero, gives no browser.
  if (!query.waitForFinished(3000) || query.exitCode() != 0) return {};
  const QString entry = QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
  if (entry.isEmpty()) return {};
  // The output is the entry's file name, looked up in the standard application folders; the result
  // is empty when no folder holds it.
  const QString path = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, entry);
  if (path.isEmpty()) return {};
  return ProgramOfDesktopEntry(ReadWholeFile(path.toStdString()));
}

bool QtDesktopServices::MoveToTrash(const std::string& path) {
  // Returns false when the file could not be moved to the trash.
  return QFile::moveToTrash(QString::fromStdString(path));
}

}  // namespace quorvel
