#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

class RunHost;
class TEngBuild;

// What one HTTP submission of the current engine sends, worked out without
// sending: the run sends exactly this, and the submission preview shows it.
struct HttpSubmission {
    bool hardcoded = false; // handed to the built-in handler instead
    bool ready = false;     // false: nothing is sent, for the reasons in the lines below
    bool get = false;
    QString url;      // as requested: expanded, and for GET with the form data
    QString formData; // the expanded script, spaces as %20
    QByteArray body;  // what a POST sends; empty for GET
    // What the run writes when nothing is sent: the run log's and the site's report page's lines.
    QStringList logLines;
    QStringList pageLines;
    QString failedVariable; // the variable the expander failed on, if it named one
};
HttpSubmission planHttpSubmission(TEngBuild& engines, bool isNew, const QString& site);

// The extra CA file of the program's settings ("CAFile"), which HTTPS sites
// are checked against beside the system's store; empty when none is set.
QString settingsCaFile(const QString& programDir);

// The HTTP form submission of one site, over the main window's HTTP1 client
// with the HTTPTimer time-out. The client's events write to the site's
// report page, the run log and the Submit page only while SubmitByHttp runs,
// so the other users of HTTP1 (the data file update, the account dialogs)
// never reach the run's page.
class THttpPath final : public QObject {
    Q_OBJECT
public:
    explicit THttpPath(RunHost& host, QObject* parent = nullptr);

    static inline const QString ContentType = QStringLiteral("application/x-www-form-urlencoded");
    // A script holding this mark is handed to the built-in handler instead of being sent.
    static inline const QString HardcodedMark = QStringLiteral("HARDCODED->FILEMINE");

    // What the current engine's submission would send now.
    HttpSubmission plan(bool isNew);
    // Sends the plan (the current engine's, or one made earlier for this
    // site) and writes its lines; true when the site took the post.
    QCoro::Task<bool> SubmitByHttp(bool isNew);
    QCoro::Task<bool> SubmitByHttp(bool isNew, HttpSubmission plan);
    // Skip and Cancel: the client goes idle; the awaited SubmitByHttp ends.
    void stop();

    // The built-in handler of sites that take no form; none is built in, so
    // such a site is never sent anything.
    bool HardcodedSiteHandler(bool isNew, const QString& category1, const QString& category2);

    // Client events and the time-out.
    void HTTP1Connected(int code, const QString& description);
    void HTTP1Disconnected(int code, const QString& description);
    void HTTP1StartTransfer();
    void HTTP1Transfer(qint64 bytes, const QByteArray& text);
    void HTTP1EndTransfer();
    void HTTP1Error(int code, const QString& description);
    void HTTPTimerTimer();

    bool HttpTimedOut = false;

    // A site may answer without end: only this much of an answer is kept in
    // xfer (and so in the report), and only this many blocks get their own
    // "Transfered: " line.
    static constexpr qint64 MaxKeptAnswer = 1 << 20;
    static constexpr int MaxTransferLines = 1000;
    static inline const QString AnswerCutLine =
        QStringLiteral("[The rest of the answer was cut: only its first 1048576 bytes are kept.]");

    // The client's reports of a redirect answer, which count as a done post.
    static bool IsAcceptedRedirect(const QString& errorText);
    // The host part of a URL: between "//" and the next ":" or "/".
    static QString HostOf(const QString& url);

private:
    void resetAnswer();
    // The total of an answer whose later blocks had no line of their own.
    void reportLeftOutTransfers();

    RunHost& host_;
    bool active_ = false;
    QString requestHost_;
    qint64 keptBytes_ = 0;   // of the answer, in xfer
    bool answerCut_ = false; // xfer ends with AnswerCutLine
    int transferLines_ = 0;
    qint64 lastBytes_ = 0;   // the byte count of the last block
    qint64 listedBytes_ = 0; // the byte count of the last "Transfered: " line
};
