// The instance socket of the owning process.
#include "app/instance/InstanceServer.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include "platform/text/WideText.h"

namespace taruvo {

namespace {

// The user id of the process at the other end; -1 when unknown.
long PeerUid(const QLocalSocket* socket) {
  ucred credentials{};
  socklen_t length = sizeof credentials;
  // The kernel fills these in for the connected peer, so the user id does not rest on anything the
  // sender writes.
  if (getsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) {
    return -1;
  }
  return static_cast<long>(credentials.uid);
}

}  // namespace

InstanceServer::InstanceServer(QObject* parent) : QObject(parent), m_server(new QLocalServer(this)) {
  // Takes effect only when set before listen().
  m_server->setSocketOptions(QLocalServer::UserAccessOption);
  connect(m_server, &QLocalServer::newConnection, this, &InstanceServer::Accept);
}

InstanceServer::~InstanceServer() = default;

bool InstanceServer::Listen(const std::filesystem::path& socketFile) {
  const QString name = QString::fromLocal8Bit(socketFile.c_str());
  // A leftover socket file would make listen() fail with the address in use.
  QLocalServer::removeServer(name);
  if (m_server->listen(name)) return true;
  qWarning("taruvo: cannot listen on %s: %s", socketFile.c_str(), qPrintable(m_server->errorString()));
  return false;
}

// Goes to the slots without a connection, so there is nobody to answer and raiseRequested is not
// emitted.
void InstanceServer::PutOwnRequest(const InstanceRequest& request) {
  (void)m_slots.Put(InstanceRequestSlots::kSelf, request);
}

std::optional<std::u16string> InstanceServer::TakeMailtoRequest() {
  auto taken = m_slots.TakeMailto();
  if (!taken) return std::nullopt;
  NotifyTaken(taken->sender);
  return std::move(taken->request.mailto);
}

std::optional<AccessRequest> InstanceServer::TakeAccessRequest() {
  auto taken = m_slots.TakeAccess();
  if (!taken) return std::nullopt;
  NotifyTaken(taken->sender);
  return taken->request.access;
}

void InstanceServer::Accept() {
  // One newConnection signal may stand for several waiting connections, so the queue is emptied
  // each time.
  while (QLocalSocket* socket = m_server->nextPendingConnection()) {
    const long uid = PeerUid(socket);
    // A failed lookup gives -1, which matches no real user id, so an unknown peer is refused as
    // well.
    if (uid != static_cast<long>(geteuid())) {
      qWarning("taruvo: refused a request from user id %ld", uid);
      // This socket has no entry in m_connections yet, so Forget would not delete it; that is done
      // here.
      socket->abort();
      socket->deleteLater();
      continue;
    }
    // The entry must exist before Receive runs, which ignores sockets it cannot find. Sender
    // numbers count up from 1, one for each accepted connection, and tie a slot's request to its
    // socket.
    m_connections[socket] = Connection{m_nextSender++, {}, false};
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Receive(socket); });
    connect(socket, &QLocalSocket::disconnected, this, [this, socket] { Forget(socket); });
    // A sound sender has its answer or gives up well before this.
    QTimer::singleShot(kReceiveMilliseconds, socket, [this, socket] {
      // The socket is deleted later than its entry, so the timer can still fire in between; the
      // lookup covers that.
      if (m_connections.count(socket) != 0) Drop(socket, "did not finish in time");
    });
    // Bytes that came before readyRead was connected raise no new signal, so they are read now.
    Receive(socket);
  }
}

void InstanceServer::Receive(QLocalSocket* socket) {
  const auto it = m_connections.find(socket);
  if (it == m_connections.end()) return;
  Connection& connection = it->second;
  if (connection.waiting) {
    ReceiveWithdrawal(socket);
    return;
  }
  // Never read more than one whole message can be.
  const qint64 room = static_cast<qint64>(kMaxRequestSize - connection.received.size());
  // With 10 bytes already held, at most kMaxRequestSize - 10 are read, so the buffer stays within
  // the limit.
  const QByteArray bytes = socket->read(room);
  connection.received.append(bytes.constData(), static_cast<size_t>(bytes.size()));
  InstanceRequest request;
  size_t used = 0;
  // Decoding starts again from the first byte each time, so a request may arrive in pieces.
  switch (DecodeInstanceRequest(connection.received, request, used)) {
    case RequestDecode::kBad: Drop(socket, "sent a malformed request"); return;
    case RequestDecode::kNeedMore: return;  // the header bounds the length
    case RequestDecode::kComplete: break;
  }
  // The first test finds extra bytes inside the buffer, the second those left in the socket
  // because the room ran out.
  if (used != connection.received.size() || socket->bytesAvailable() > 0) {
    Drop(socket, "sent bytes after its request");
    return;
  }
  Handle(socket, request);
}

void InstanceServer::Handle(QLocalSocket* socket, const InstanceRequest& request) {
  Connection& connection = m_connections.at(socket);
  // A pending request gets no answer here; NotifyTaken or ReceiveWithdrawal sends it later. Answer
  // may end the connection at once and erase its entry, so the reference is not used after it.
  switch (m_slots.Put(connection.sender, request)) {
    case InstanceRequestSlots::Offer::kRaiseOnly: Answer(socket, kAnswerTaken); break;
    case InstanceRequestSlots::Offer::kBusy: Answer(socket, kAnswerBusy); break;
    case InstanceRequestSlots::Offer::kPending: connection.waiting = true; break;
  }
  emit raiseRequested();
}

void InstanceServer::ReceiveWithdrawal(QLocalSocket* socket) {
  const QByteArray bytes = socket->readAll();
  // Exactly one byte is accepted; two withdrawals read together also end the connection.
  if (bytes != QByteArray(1, kWithdraw)) {
    Drop(socket, "sent bytes while its request waited");
    return;
  }
  const InstanceRequestSlots::Sender sender = m_connections.at(socket).sender;
  // Taken already: the sender has its answer in its socket.
  if (m_slots.Withdraw(sender)) Answer(socket, kAnswerWithdrawn);
}

void InstanceServer::Drop(QLocalSocket* socket, const char* why) {
  qWarning("taruvo: dropped a connection that %s", why);
  // Forget goes first, so the disconnected signal from abort() finds no entry. The socket is still
  // valid below because Forget only schedules its deletion.
  Forget(socket);
  socket->abort();
}

// The connection ends with the answer (its entry goes with the disconnection).
void InstanceServer::Answer(QLocalSocket* socket, char answer) {
  socket->write(&answer, 1);
  socket->flush();
  socket->disconnectFromServer();
}

void InstanceServer::Forget(QLocalSocket* socket) {
  const auto it = m_connections.find(socket);
  if (it == m_connections.end()) return;
  // A sender that goes away takes its waiting request with it, so the idle pass does not act on
  // it.
  m_slots.Withdraw(it->second.sender);
  m_connections.erase(it);
  socket->deleteLater();
}

void InstanceServer::NotifyTaken(InstanceRequestSlots::Sender sender) {
  for (auto& [socket, connection] : m_connections) {
    if (connection.sender == sender) {
      Answer(socket, kAnswerTaken);
      // Answer may have erased this entry through Forget, so the loop must not go on.
      return;
    }
  }
}

}  // namespace taruvo
