#include "SingleInstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>

#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

const QByteArray ShowMessage = QByteArrayLiteral("5120");

// A folder of this user that no other user may enter, and not a link to one.
bool isPrivateFolder(const QString& path)
{
    struct stat info {};
    return !path.isEmpty() && ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::geteuid() && (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

} // namespace

SingleInstance::SingleInstance(const QString& programDir, QObject* parent)
    : QObject(parent), programDir_(QDir::cleanPath(programDir))
{
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::lockFileName() { return QStringLiteral("postrix.lock"); }

QString SingleInstance::socketFolder(const QString& xdgRuntimeDir, const QString& tempDir)
{
    if (isPrivateFolder(xdgRuntimeDir))
        return QDir::cleanPath(xdgRuntimeDir);
    if (tempDir.isEmpty())
        return {};
    const QString own = QDir::cleanPath(tempDir) + QStringLiteral("/postrix-") + QString::number(::geteuid());
    ::mkdir(QFile::encodeName(own).constData(), 0700);
    // One that someone else made, or opened to others, is not used.
    return isPrivateFolder(own) ? own : QString();
}

QString SingleInstance::socketPath(const QString& programDir)
{
    const QString folder = socketFolder(qEnvironmentVariable("XDG_RUNTIME_DIR"), QDir::tempPath());
    if (folder.isEmpty())
        return {};
    const QByteArray hash =
        QCryptographicHash::hash(QDir::cleanPath(programDir).toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return folder + QStringLiteral("/postrix-") + QString::fromLatin1(hash);
}

SingleInstance::Outcome SingleInstance::start(int waitMs)
{
    QDir().mkpath(programDir_);
    lock_ = std::make_unique<QLockFile>(programDir_ + QLatin1Char('/') + lockFileName());
    // Held for as long as the program runs: only a dead owner makes it stale.
    lock_->setStaleLockTime(0);
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        if (tryLock()) {
            listen();
            return Outcome::Owner;
        }
        if (handOver())
            return Outcome::HandedOver;
        if (lock_->error() != QLockFile::LockFailedError) {
            // No lock can be made here (a read-only folder): nothing can be
            // overwritten either, so run, and still take later requests.
            qWarning("Postrix: cannot lock %s", qPrintable(lock_->fileName()));
            listen();
            return Outcome::Owner;
        }
        if (deadline.hasExpired())
            return Outcome::Busy;
        QThread::msleep(50);
    }
}

bool SingleInstance::tryLock() { return lock_->tryLock(0); }

bool SingleInstance::handOver()
{
    const QString path = socketPath(programDir_);
    if (path.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(1000))
        return false;
    socket.write(ShowMessage);
    const bool sent = socket.waitForBytesWritten(1000) || socket.bytesToWrite() == 0;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(1000);
    return sent;
}

void SingleInstance::listen()
{
    const QString path = socketPath(programDir_);
    if (path.isEmpty()) {
        qWarning("Postrix: no private folder for the hand-over socket; later starts cannot reach this copy");
        return;
    }
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // This copy owns the folder, so a socket found there was left by a copy
    // that died.
    QLocalServer::removeServer(path);
    if (!server_->listen(path)) {
        qWarning("Postrix: cannot listen on %s: %s", qPrintable(path), qPrintable(server_->errorString()));
        return;
    }
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
}

void SingleInstance::onNewConnection()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRequest(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        readRequest(socket);
    }
}

void SingleInstance::readRequest(QLocalSocket* socket)
{
    // The request may come in pieces; the bytes gathered so far wait on the socket.
    if (socket->bytesAvailable() < ShowMessage.size() || !socket->peek(1024).contains(ShowMessage))
        return;
    socket->readAll();
    emit showRequested();
}

} // namespace platform
