// The owner's end of the instance socket: hears requests of later instances
// of the same user on its data folder, keeps them in their slots until the
// idle pass takes them, and answers each sender (taken, busy, withdrawn).
// Malformed, oversized or slow senders are dropped with a log line and never
// block the owner.
#pragma once

#include <QObject>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "appcore/instance/InstanceRequestSlots.h"

class QLocalServer;
class QLocalSocket;

namespace taruvo {

class InstanceServer : public QObject {
  Q_OBJECT

 public:
  explicit InstanceServer(QObject* parent = nullptr);
  ~InstanceServer() override;

  // Replaces a socket file left by an owner that crashed (the caller holds
  // the folder's lock, so no live owner uses it) and listens; the socket is
  // open to this user only. False when listening failed.
  [[nodiscard]] bool Listen(const std::filesystem::path& socketFile);

  // This instance's own request (started with -S or -A), taken like a
  // handed-over one.
  void PutOwnRequest(const InstanceRequest& request);

  // For the idle pass: the waiting request, if any; its sender is told that
  // it was taken.
  std::optional<std::u16string> TakeMailtoRequest();
  std::optional<AccessRequest> TakeAccessRequest();

  // How long a sender may take to deliver its whole message.
  static constexpr int kReceiveMilliseconds = 5000;

 signals:
  // Any sound request asks the owner to bring its main window forward.
  void raiseRequested();

 private:
  void Accept();
  void Receive(QLocalSocket* socket);
  void Handle(QLocalSocket* socket, const InstanceRequest& request);
  void ReceiveWithdrawal(QLocalSocket* socket);
  void Drop(QLocalSocket* socket, const char* why);
  void Answer(QLocalSocket* socket, char answer);
  void Forget(QLocalSocket* socket);
  void NotifyTaken(InstanceRequestSlots::Sender sender);

  QLocalServer* m_server;
  InstanceRequestSlots m_slots;
  InstanceRequestSlots::Sender m_nextSender = 1;
  struct Connection {
    InstanceRequestSlots::Sender sender;
    std::string received;
    bool waiting = false;  // its request sits in a slot
  };
  std::map<QLocalSocket*, Connection> m_connections;
};

}  // namespace taruvo
