// Handing a request over to the owning instance.
#include "app/instance/InstanceClient.h"

#include <QElapsedTimer>
#include <QLocalSocket>

namespace taruvo {

namespace {

// How long a withdrawal may take to be confirmed.
constexpr int kWithdrawMilliseconds = 1000;

// The owner's one-byte answer, or '\0' when none came within the time.
char ReadAnswer(QLocalSocket& socket, int milliseconds) {
  QElapsedTimer timer;
  timer.start();
  // The time left is worked out anew on each round, so early wake-ups cannot extend the limit:
  // after 300 of 1000 ms, 700 remain. A byte that has already arrived is read without waiting.
  while (socket.bytesAvailable() == 0) {
    const qint64 left = milliseconds - timer.elapsed();
    if (left <= 0 || socket.state() != QLocalSocket::ConnectedState) break;
    socket.waitForReadyRead(static_cast<int>(left));
  }
  char answer = '\0';
  if (socket.read(&answer, 1) != 1) return '\0';
  return answer;
}

}  // namespace

HandOverResult HandOverRequest(const std::filesystem::path& socketFile, const InstanceRequest& request,
                               int waitMilliseconds) {
  QLocalSocket socket;
  socket.connectToServer(QString::fromLocal8Bit(socketFile.c_str()));
  // InstanceRegistry::Open takes kNoOwner as a reason to try the lock and the socket again until
  // its deadline.
  if (!socket.waitForConnected(1000)) return HandOverResult::kNoOwner;
  const std::string message = EncodeInstanceRequest(request);
  socket.write(message.data(), static_cast<qint64>(message.size()));
  if (!socket.waitForBytesWritten(1000)) return HandOverResult::kNoOwner;

  char answer = ReadAnswer(socket, waitMilliseconds);
  // The second read settles the race: if the owner took the request just before the withdrawal
  // reached it, its answer still yields kTaken. A closed connection skips this and counts as timed
  // out.
  if (answer == '\0' && socket.state() == QLocalSocket::ConnectedState) {
    socket.write(&kWithdraw, 1);
    socket.waitForBytesWritten(kWithdrawMilliseconds);
    answer = ReadAnswer(socket, kWithdrawMilliseconds);
  }
  switch (answer) {
    case kAnswerTaken: return HandOverResult::kTaken;
    case kAnswerBusy: return HandOverResult::kBusy;
    default: return HandOverResult::kTimedOut;
  }
}

}  // namespace taruvo
