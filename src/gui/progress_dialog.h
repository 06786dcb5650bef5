#pragma once

#include <QDialog>
#include <QIcon>
#include <QString>
#include <array>

class QLabel;
class QPushButton;

namespace quorvel {

class ProgressBar;

/// A small progress display for work that runs in one piece, such as the
/// shut-down. It has no close box; whoever shows it fills it and closes it.
class ProgressDialog final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(ProgressDialog)

 public:
  /// The four labels: the headline, what is being done, the caption of the
  /// detail and the detail.
  enum Label { kHeadline = 0, kActivity, kDetailCaption, kDetail };

  explicit ProgressDialog(QWidget* parent = nullptr);

  void SetIcon(const QIcon& icon);
  void SetCaption(const QString& caption);
  void SetLabel(Label label, const QString& text);
  /// Draws the bar and lets the dialog paint before the caller goes on.
  void SetPercent(int percent);
  /// Cancel closes the dialog; callers whose work cannot stop disable it.
  void SetCancelEnabled(bool enabled);

 private:
  QLabel* icon_ = nullptr;
  std::array<QLabel*, 4> labels_{};
  ProgressBar* progress_bar_ = nullptr;
  QPushButton* cancel_button_ = nullptr;
};

}  // namespace quorvel
