/*
 * Hosts one FTP client behind a small form whose fields hold the host, user, password and local
 * and remote file names. The button handlers read these fields when called and block on the
 * client's logon, logoff and upload coroutines, so callers get a plain result. The client's trace,
 * transfer and error events become FTP list lines and status text on the run host. A 421 error is
 * recorded in a flag that the creator owns and passes by reference, so that flag must outlive the
 * form.
 */
#include "TftpForm1.h"

#include "RunHost.h"
#include "platform/Await.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Adds a labelled line edit to the form and gives it an object name, so the edit can be looked up
// by name.
QLineEdit* field(QFormLayout* form, QWidget* parent, const char* name, const char* label) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    form->addRow(QString::fromUtf8(label), edit);
    return edit;
}

QPushButton* button(QHBoxLayout* row, QWidget* parent, const char* name, const char* caption) {
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QLatin1String(name));
    row->addWidget(b);
    return b;
}

} // namespace

TftpForm1::TftpForm1(RunHost& host, bool& ftpFailed, QWidget* parent)
    : QWidget(parent), host_(host), ftpFailed_(ftpFailed) {
    setObjectName(QStringLiteral("ftpForm1"));
    setWindowTitle(QStringLiteral("FTP Demo"));

    auto* layout = new QFormLayout(this);
    tHost = field(layout, this, "tHost", "Host:");
    tUser = field(layout, this, "tUser", "User:");
    tPasswd = field(layout, this, "tPasswd", "Password:");
    tPasswd->setEchoMode(QLineEdit::Password);
    eLocalFile = field(layout, this, "eLocalFile", "Local file:");
    eRemoteFile = field(layout, this, "eRemoteFile", "Remote file:");
    auto* buttons = new QHBoxLayout;
    Button2 = button(buttons, this, "Button2", "&Logon");
    Button3 = button(buttons, this, "Button3", "L&ogoff");
    Button5 = button(buttons, this, "Button5", "&Upload file");
    Button6 = button(buttons, this, "Button6", "Abor&t");
    layout->addRow(buttons);

    // A click discards the FtpResult of Logon and Upload; only direct callers of the handlers see
    // it.
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, &TftpForm1::Button3Click);
    connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(); });
    connect(Button6, &QPushButton::clicked, this, &TftpForm1::Button6Click);

    using platform::FtpClient;
    connect(&FTP1, &FtpClient::trace, this, &TftpForm1::FTP1FirePITrail);
    connect(&FTP1, &FtpClient::startTransfer, this, &TftpForm1::FTP1StartTransfer);
    connect(&FTP1, &FtpClient::transfer, this, &TftpForm1::FTP1Transfer);
    connect(&FTP1, &FtpClient::endTransfer, this, &TftpForm1::FTP1EndTransfer);
    connect(&FTP1, &FtpClient::error, this, &TftpForm1::FTP1Error);
}

TftpForm1::~TftpForm1() {
    // A run never frees the host while it waits; the program's end may.
    FTP1.abort();
}

platform::FtpResult TftpForm1::Button2Click() {
    return platform::blockOn(logOn());
}

void TftpForm1::Button3Click() {
    platform::blockOn(logOff());
}

platform::FtpResult TftpForm1::Button5Click() {
    return platform::blockOn(upload());
}

QCoro::Task<platform::FtpResult> TftpForm1::logOn() {
    // The server field may carry a port ("host:2121"); 21 otherwise.
    return FTP1.logOnAsync(tHost->text(), 21, tUser->text(), tPasswd->text());
}

QCoro::Task<> TftpForm1::logOff() {
    co_await FTP1.logOffAsync();
}

// TransferMode is read at each call, so setting it before Upload picks the mode for that file.
QCoro::Task<platform::FtpResult> TftpForm1::upload() {
    return FTP1.uploadAsync(eLocalFile->text(), eRemoteFile->text(), TransferMode);
}

void TftpForm1::Button6Click() {
    FTP1.idle();
}

void TftpForm1::FTP1FirePITrail(int direction, const QString& message) {
    // A trace reporting the disconnect first aborts and idles the client, then still goes to the
    // list like any other trace.
    if (message == QLatin1String("Disconnected.")) {
        FTP1.abort();
        FTP1.idle();
    }
    // Any direction other than the client's or the server's is shown with the INFO prefix.
    const char* prefix = direction == platform::FtpClient::FromClient   ? "CLIENT: "
                         : direction == platform::FtpClient::FromServer ? "SERVER: "
                                                                        : "INFO: ";
    host_.AddFtpLine(QLatin1String(prefix) + message);
}

void TftpForm1::FTP1StartTransfer() {
    host_.AddFtpLine(QStringLiteral("TRANSFER BEGIN."));
    host_.setFtpStatus(QStringLiteral("Starting Transfer"));
}

void TftpForm1::FTP1Transfer(qint64 bytes) {
    host_.setFtpStatus(QStringLiteral("Bytes Transfered: ") + QString::number(bytes));
}

void TftpForm1::FTP1EndTransfer() {
    host_.AddFtpLine(QStringLiteral("TRANSFER END."));
    host_.scrollLogToEnd();
}

void TftpForm1::FTP1Error(int code, const QString& description) {
    host_.AddFtpLine(QStringLiteral("ERR Event: ") + QString::number(code) + description);
    host_.setFtpStatus(QStringLiteral("FTP Error"));
    // Only code 421 marks the FTP part as failed. Other errors still show on the list and status
    // but leave the caller's flag as it was.
    if (code == 421)
        ftpFailed_ = true;
}
