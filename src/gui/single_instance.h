#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "foundation/error.h"

class QLocalServer;

namespace quorvel {

/// Lets a starting program see whether a main window of this user's is
/// already open, and under which caption: the running program answers on a
/// per-user local socket with its main window's caption.
class InstanceBeacon final : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(InstanceBeacon)

 public:
  /// `caption` is asked each time another program wants to know.
  InstanceBeacon(QString server_name, std::function<QString()> caption, QObject* parent = nullptr);
  ~InstanceBeacon() override;

  /// Starts answering; fails when the socket cannot be made.
  Status Listen();

  /// The caption a running program reports, or empty when none answers.
  static QString RunningCaption(const QString& server_name, int timeout_ms = 1000);
  /// The socket name for the current user.
  static QString DefaultServerName();

 private:
  QString server_name_;
  std::function<QString()> caption_;
  QLocalServer* server_ = nullptr;
};

}  // namespace quorvel
