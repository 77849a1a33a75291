// Runs one QtKeychain job per call and waits for it; maps its errors onto
// the few answers core code acts on.
#include "platform/ui/QtKeychainSecretStore.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QEventLoop>
#include <QString>
#include <QThread>
#include <qt6keychain/keychain.h>

#include <memory>

namespace taruvo {
namespace {

QString ToQString(std::u16string_view text) {
  return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

QString EntryKey(const SecretKey& key) {
  return QString::fromLatin1(SecretRoleName(key.role).data(),
                             static_cast<qsizetype>(SecretRoleName(key.role).size())) +
         u'/' + ToQString(key.account);
}

// A job that is set up, started and waited for.
template <typename Job>
std::unique_ptr<Job> MakeJob(const std::u16string& service, const SecretKey& key) {
  auto job = std::make_unique<Job>(ToQString(service));
  job->setAutoDelete(false);
  // A plain-text file is never an acceptable place for a password.
  job->setInsecureFallback(false);
  job->setKey(EntryKey(key));
  return job;
}

// Whether a Secret Service can answer at all: a session bus, and the
// service running or startable on it. Without this check QtKeychain reports
// a missing bus as an ordinary error.
bool SecretServiceReachable() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected() || !bus.interface()) return false;
  const QString name = QStringLiteral("org.freedesktop.secrets");
  if (bus.interface()->isServiceRegistered(name).value()) return true;
  return bus.interface()->activatableServiceNames().value().contains(name);
}

// Whether the collection that holds new secrets is locked. A locked
// collection whose unlock prompt cannot be shown (no display, or the user
// dismissed it) makes QtKeychain report "entry not found"; taken at its word,
// that would read every stored password as none.
bool DefaultCollectionLocked() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  const QString name = QStringLiteral("org.freedesktop.secrets");
  // Plain method calls: a QDBusInterface would introspect the service first.
  QDBusMessage readAlias = QDBusMessage::createMethodCall(
      name, QStringLiteral("/org/freedesktop/secrets"), QStringLiteral("org.freedesktop.Secret.Service"),
      QStringLiteral("ReadAlias"));
  readAlias << QStringLiteral("default");
  const QDBusReply<QDBusObjectPath> alias = bus.call(readAlias);
  if (!alias.isValid() || alias.value().path() == QStringLiteral("/")) return false;
  QDBusMessage get = QDBusMessage::createMethodCall(name, alias.value().path(),
                                                    QStringLiteral("org.freedesktop.DBus.Properties"),
                                                    QStringLiteral("Get"));
  get << QStringLiteral("org.freedesktop.Secret.Collection") << QStringLiteral("Locked");
  const QDBusReply<QDBusVariant> locked = bus.call(get);
  return locked.isValid() && locked.value().variant().toBool();
}

// "Not found" from a locked collection says nothing about the secret: the
// keyring did not answer.
SecretStatus Checked(SecretStatus status) {
  return status == SecretStatus::NotFound && DefaultCollectionLocked() ? SecretStatus::NoKeyring : status;
}

// QtKeychain runs its jobs through the application thread's event loop, so a
// call from another thread is carried out there while the caller waits.
template <typename Work>
auto OnApplicationThread(Work work) -> decltype(work()) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || QThread::currentThread() == app->thread()) return work();
  decltype(work()) result{};
  QMetaObject::invokeMethod(app, [&] { result = work(); }, Qt::BlockingQueuedConnection);
  return result;
}

void RunAndWait(QKeychain::Job& job) {
  QEventLoop loop;
  QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
  job.start();
  loop.exec(QEventLoop::ExcludeUserInputEvents);
}

SecretStatus StatusOf(QKeychain::Error error) {
  switch (error) {
    case QKeychain::NoError: return SecretStatus::Ok;
    case QKeychain::EntryNotFound: return SecretStatus::NotFound;
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
    case QKeychain::AccessDenied:
    case QKeychain::AccessDeniedByUser: return SecretStatus::NoKeyring;
    case QKeychain::CouldNotDeleteEntry:
    case QKeychain::OtherError: return SecretStatus::Failed;
  }
  return SecretStatus::Failed;
}

}  // namespace

QtKeychainSecretStore::QtKeychainSecretStore(std::u16string service) : m_service(std::move(service)) {}

SecretStatus QtKeychainSecretStore::Store(const SecretKey& key, std::u16string_view secret) {
  return OnApplicationThread([&] {
    if (!SecretServiceReachable()) return SecretStatus::NoKeyring;
    auto job = MakeJob<QKeychain::WritePasswordJob>(m_service, key);
    QString text = ToQString(secret);
    job->setTextData(text);
    RunAndWait(*job);
    text.fill(QChar(0));
    return StatusOf(job->error());
  });
}

SecretReadResult QtKeychainSecretStore::Read(const SecretKey& key) {
  return OnApplicationThread([&] {
    if (!SecretServiceReachable()) return SecretReadResult{SecretStatus::NoKeyring, {}};
    auto job = MakeJob<QKeychain::ReadPasswordJob>(m_service, key);
    RunAndWait(*job);
    SecretReadResult result{Checked(StatusOf(job->error())), {}};
    if (result.status == SecretStatus::Ok) {
      QString text = job->textData();
      result.secret.assign(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size()));
      text.fill(QChar(0));
    }
    return result;
  });
}

SecretStatus QtKeychainSecretStore::Remove(const SecretKey& key) {
  return OnApplicationThread([&] {
    if (!SecretServiceReachable()) return SecretStatus::NoKeyring;
    auto job = MakeJob<QKeychain::DeletePasswordJob>(m_service, key);
    RunAndWait(*job);
    return Checked(StatusOf(job->error()));
  });
}

}  // namespace taruvo
