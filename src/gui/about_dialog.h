#pragma once

#include <QDialog>

#include "foundation/shell.h"

class QEvent;
class QLabel;
class QPushButton;

namespace quorvel {

/// The about box: the product, its maker and legal notices, with the
/// product picture and "Tavrolin Home" opening the maker's pages and the
/// support address starting a new mail.
class AboutDialog final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(AboutDialog)

 public:
  /// Pages and mail open through `shell`, whose outcome is not looked at.
  explicit AboutDialog(Shell& shell, QWidget* parent = nullptr);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  Shell& shell_;

  QLabel* product_picture_;
  QLabel* mail_label_;
  QLabel* home_page_label_;
  QPushButton* ok_button_;
};

}  // namespace quorvel
