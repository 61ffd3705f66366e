#pragma once

#include "MailMessage.h"

#include <curl/curl.h>

#include <QObject>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

namespace platform {

class TransferWait;

// How the connection to the mail server is protected. The numbers are those
// of the "SMTPSecurity" setting.
enum class SmtpSecurity { None = 0, StartTls = 1, SslTls = 2 };

// Sends one message over SMTP through the program's libcurl multi handle.
// send() blocks while the event loop keeps dispatching, so Skip (cancel())
// and the events below run inside it.
//
// Events of one send, in order:
//   open, prepare, [sending, progress..., mailSent], closing, closed
// with, in place of the bracketed part, one of error(message),
// addressRejected(address) or canceled(). closing and closed come only when a
// connection to the server was made (the client then always ends it).
// With security None the connection is never upgraded; StartTls and SslTls
// require TLS and check the server's certificate and name. No proxy is ever
// used.
class SmtpClient final : public QObject {
    Q_OBJECT

public:
    explicit SmtpClient(QObject* parent = nullptr);
    ~SmtpClient() override;

    // "host" (port 25) or "host:port"; blanks around it are ignored.
    void setServer(const QString& server) { server_ = server; }
    QString server() const { return server_; }
    // A port of 1..65535 wins over one given in the server text; 0 leaves it
    // to the server text (or 25, 465 with SslTls).
    void setPort(int port) { port_ = port; }
    void setSecurity(SmtpSecurity security) { security_ = security; }
    SmtpSecurity security() const { return security_; }
    // An empty user name sends no AUTH. A password goes only over TLS or to
    // the loopback addresses 127.0.0.1 and ::1.
    void setCredentials(const QString& userName, const QString& password) {
        userName_ = userName;
        password_ = password;
    }
    // An extra CA file trusted beside the system's store (POSTRIX_CA_FILE wins).
    void setCaFile(const QString& path) { caFile_ = path; }

    void setMessage(const MailMessage& message) { message_ = message; }
    const MailMessage& message() const { return message_; }
    MailMessage& message() { return message_; }

    // How long to wait for any one server reply (libcurl's default: 120 s).
    void setResponseTimeout(int seconds) { responseTimeoutSeconds_ = seconds; }

    // True when the server accepted the message. A failure has raised
    // error() or addressRejected() (or canceled() after cancel()) first.
    bool send();
    // The same without blocking: the caller awaits the outcome while the
    // event loop goes on; the events are those of send().
    QCoro::Task<bool> sendAsync();
    bool isSending() const { return transfer_ != nullptr; }
    // The text of the last error() event; empty after a successful send.
    QString lastError() const { return lastError_; }

public slots:
    // Stops a running send: canceled() follows and send() returns false.
    // Does nothing when no send runs.
    void cancel();

signals:
    void open();
    void prepare();
    void sending();
    void mailSent();
    void closing();
    void closed();
    void canceled();
    void error(const QString& message);
    void addressRejected(const QString& address);
    void progress(int percent);

private:
    static size_t readCallback(char* buffer, size_t size, size_t count, void* self);
    static curl_socket_t openSocket(void* self, curlsocktype purpose, curl_sockaddr* address);
    static int closeSocket(void* self, curl_socket_t fd);
    static int xferinfoCallback(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t);
    static int debugCallback(CURL* easy, curl_infotype type, char* data, size_t size, void* self);
    bool fail(const QString& message);
    QString failureText(CURLcode code, const QString& curlText) const;

    QString server_;
    int port_ = 0;
    SmtpSecurity security_ = SmtpSecurity::None;
    QString userName_;
    QString password_;
    QString caFile_;
    MailMessage message_;
    int responseTimeoutSeconds_ = 0;

    TransferWait* transfer_ = nullptr;
    QSet<curl_socket_t> sockets_; // libcurl's sockets of the running send
    QByteArray wire_;
    qsizetype sent_ = 0;
    int lastPercent_ = -1;
    bool dataStarted_ = false;
    bool connected_ = false;
    bool blockingPhase_ = false;
    bool cancelRequested_ = false;
    bool inEvents_ = false;
    QByteArray lastReply_;
    QString lastError_;
};

} // namespace platform
