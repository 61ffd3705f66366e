#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;

namespace platform {

// One running copy per program folder. The first start owns the folder by a
// lock file in it (the lock of a copy that died is taken over); a later start
// finds the folder owned, hands the request to show itself ("5120") to the
// owner over a local socket and ends. The socket serves only that hand-over
// and lives in a folder only this user can enter.
class SingleInstance final : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        Owner,       // this copy runs; later starts reach it
        HandedOver,  // another copy owns the folder and was asked to show itself
        Busy,        // another copy owns the folder but took no request
    };

    explicit SingleInstance(const QString& programDir, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Takes the folder or hands over to its owner. The owner may have taken
    // the lock an instant before it listens, so a later start keeps trying
    // for up to waitMs.
    Outcome start(int waitMs = 10000);

    // The lock file's name inside the program folder.
    static QString lockFileName();
    // Where the hand-over socket of a program folder lives.
    static QString socketPath(const QString& programDir);
    // The folder for the socket: xdgRuntimeDir when it is a folder of this
    // user that nobody else may enter, else a folder of that kind made below
    // tempDir; empty when neither can be had.
    static QString socketFolder(const QString& xdgRuntimeDir, const QString& tempDir);

signals:
    void showRequested();

private:
    bool tryLock();
    bool handOver();
    void listen();
    void onNewConnection();
    void readRequest(QLocalSocket* socket);

    QString programDir_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
};

} // namespace platform
