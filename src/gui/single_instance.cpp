/*
 * Lets a second program learn whether a main window is already answering on a local socket, and
 * with what caption. Listen claims the socket name, clearing a leftover socket file only when no
 * live program answers there. It then answers each connecting peer with the current result of the
 * caption callback and closes the connection. RunningCaption is the client side: it connects
 * read-only and collects bytes until the server closes or goes silent.
 */
#include "gui/single_instance.h"

#include <unistd.h>

#include <QLocalServer>
#include <QLocalSocket>

namespace quorvel {

InstanceBeacon::InstanceBeacon(QString server_name, std::function<QString()> caption,
                               QObject* parent)
    : QObject(parent), server_name_(std::move(server_name)), caption_(std::move(caption)) {}

InstanceBeacon::~InstanceBeacon() = default;

Status InstanceBeacon::Listen() {
  server_ = new QLocalServer(this);
  // UserAccessOption limits the socket to the user who runs the program.
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  const std::string what = "cannot answer on " + server_name_.toStdString();
  if (!server_->listen(server_name_)) {
    // A program that crashed leaves its socket file behind.
    if (!RunningCaption(server_name_, 300).isEmpty()) {
      return Error{what, "another main window answers there"};
    }
    QLocalServer::removeServer(server_name_);
    if (!server_->listen(server_name_)) return Error{what, server_->errorString().toStdString()};
  }
  connect(server_, &QLocalServer::newConnection, this, [this] {
    // One newConnection signal can stand for several peers, so the queue is drained each time.
    while (QLocalSocket* peer = server_->nextPendingConnection()) {
      // The socket is freed once the peer has gone, not here, so the written bytes can still be
      // sent.
      connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
      peer->write(caption_().toUtf8());
      peer->flush();
      // Closing right after the write is what ends the reader's loop, since that loop runs while
      // the socket stays connected.
      peer->disconnectFromServer();
    }
  });
  return {};
}

QString InstanceBeacon::RunningCaption(const QString& server_name, int timeout_ms) {
  QLocalSocket socket;
  socket.connectToServer(server_name, QIODevice::ReadOnly);
  if (!socket.waitForConnected(timeout_ms)) return {};
  QByteArray answer;
  // Each wait lasts at most `timeout_ms`. A server that stays silent ends the loop with whatever
  // has been read so far, possibly nothing.
  while (socket.state() == QLocalSocket::ConnectedState || socket.bytesAvailable() > 0) {
    if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(timeout_ms)) break;
    answer += socket.readAll();
  }
  return QString::fromUtf8(answer);
}

QString InstanceBeacon::DefaultServerName() {
  // With user id 1000 this gives "quorvel-main-window-1000", so each user's programs find only
  // their own.
  return QStringLiteral("quorvel-main-window-%1").arg(::getuid());
}

}  // namespace quorvel
