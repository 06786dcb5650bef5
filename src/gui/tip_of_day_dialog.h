#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "foundation/settings_store.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QWidget;

namespace quorvel {

/// Name of the tips file in the application folder.
inline constexpr const char* kTipsFileName = "tips.txt";

/// The tip of the day: shows the tip after the one shown last time, steps
/// through the tips, and offers to stop showing itself at start-up.
class TipOfDayDialog final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TipOfDayDialog)

 public:
  /// Reads the tips from `tips_file` now; a missing or empty file shows a
  /// notice in place of a tip.
  TipOfDayDialog(SettingsStore& settings, const std::string& tips_file, QWidget* parent = nullptr);

  /// However the window closes, the next opening starts after the tip on view.
  void done(int result) override;

 private:
  void ShowNextTip();
  void CloseClicked();

  SettingsStore& settings_;
  std::vector<std::string> tips_;
  int current_ = 0;

  QWidget* tip_panel_;
  QLabel* tip_picture_;
  QLabel* caption_label_;
  QLabel* tip_label_;
  QPushButton* next_tip_button_;
  QPushButton* close_button_;
  QCheckBox* dont_show_box_;
};

}  // namespace quorvel
