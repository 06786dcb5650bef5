#pragma once

#include <QDialog>

class QCheckBox;
class QCloseEvent;
class QLabel;
class QPushButton;

namespace quorvel {

/// The small box of a notice the user may silence: a picture, the message,
/// OK, an optional Cancel and "Don't show this message in future". Only the
/// buttons close it, so it always ends with an answer.
class InfoBoxDialog final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(InfoBoxDialog)

 public:
  /// `icon` is a picture number, 0 for none. With `ok_only` Cancel is hidden
  /// and OK stands in its place. The box grows downwards to fit the message.
  InfoBoxDialog(const QString& title, const QString& message, int icon, bool ok_only,
                QWidget* parent = nullptr);

  /// 1 after OK, 2 after Cancel.
  int Answer() const { return answer_; }
  /// Whether "Don't show this message in future" was ticked.
  bool DontShowAgain() const;

 public slots:
  /// The close keystroke and Escape do nothing: the box has no close command.
  void reject() override {}

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void Answered(int answer);

  QLabel* icon_picture_;
  QLabel* message_label_;
  QPushButton* ok_button_;
  QPushButton* cancel_button_;
  QCheckBox* dont_show_box_;
  int answer_ = 2;
};

}  // namespace quorvel
