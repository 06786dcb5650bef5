/*
 * Shows the program's prompts with Qt dialogs, each parented to whichever window is active when it
 * is asked. There are three: a plain-text message box, a one-line text input, and an info box that
 * reports both its answer and its don't-show-again choice. Message and prompt text pass through
 * Lines first.
 */
#include "gui/qt_user_prompts.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

#include "gui/info_box_dialog.h"

namespace quorvel {

namespace {

// Turns each "\r\n" into "\n", so "a\r\nb" reaches the dialog as "a\nb".
QString Lines(const std::string& text) {
  return QString::fromStdString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

}  // namespace

void QtUserPrompts::ShowMessage(MessageIcon icon, const std::string& title,
                                const std::string& text) {
  // kCritical and kExclamation map to Critical and Warning; any other icon shows Information.
  QMessageBox box(icon == MessageIcon::kCritical      ? QMessageBox::Critical
                  : icon == MessageIcon::kExclamation ? QMessageBox::Warning
                                                      : QMessageBox::Information,
                  QString::fromStdString(title), Lines(text), QMessageBox::Ok,
                  QApplication::activeWindow());
  // Plain text keeps markup-like characters in the message from being read as rich text.
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

std::optional<std::string> QtUserPrompts::AskText(const std::string& prompt,
                                                  const std::string& title) {
  bool ok = false;
  const QString answer =
      QInputDialog::getText(QApplication::activeWindow(), QString::fromStdString(title),
                            Lines(prompt), QLineEdit::Normal, QString(), &ok);
  // A cancelled dialog yields nullopt, while an accepted empty field yields an empty string.
  if (!ok) return std::nullopt;
  return answer.toStdString();
}

InfoBoxAnswer QtUserPrompts::AskInfoBox(const std::string& title, const std::string& message,
                                        int icon, bool ok_only) {
  InfoBoxDialog box(QString::fromStdString(title), QString::fromStdString(message), icon, ok_only,
                    QApplication::activeWindow());
  box.exec();
  return {box.Answer(), box.DontShowAgain()};
}

}  // namespace quorvel
