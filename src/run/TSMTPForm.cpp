/*
 * Wraps one SMTP send. The constructor reads the mail setup from the program's INI file, builds
 * the message and wires the client's events. send clears the failure flag, shows the progress bar
 * and awaits the client. While it waits, the handlers write page and log lines through the host,
 * and any error, rejected address or cancel sets MailSendFailed, which send folds into its result.
 * Only a reference to the host is kept, so the host must outlive the form.
 */
#include "TSMTPForm.h"

#include "MailSubmission.h"
#include "RunHost.h"
#include "platform/Await.h"
#include "platform/IniFile.h"
#include "platform/TextFile.h"
#include "reports/TReportsFrm.h"

#include <QDir>

namespace {

const QString SetupSection = QStringLiteral("Setup");

} // namespace

TSMTPForm::TSMTPForm(RunHost& host, const QString& programDir, QObject* parent) : QObject(parent), host_(host) {
    // Only the Server value is handed to the client here; the address, name and log file are just
    // kept on the form.
    const platform::IniFile ini(QDir(programDir).filePath(QStringLiteral("postrix.ini")));
    IniServer = ini.readString(SetupSection, QStringLiteral("Server"));
    IniAddress = ini.readString(SetupSection, QStringLiteral("EMail Address"));
    IniName = ini.readString(SetupSection, QStringLiteral("Name"));
    IniLogFile = ini.readString(SetupSection, QStringLiteral("Log File"));
    msMessage1 = messageFromSetupFile(programDir);
    msSMTP1.setServer(IniServer);

    using platform::SmtpClient;
    connect(&msSMTP1, &SmtpClient::open, this, &TSMTPForm::msSMTP1Open);
    connect(&msSMTP1, &SmtpClient::prepare, this, &TSMTPForm::msSMTP1Prepare);
    connect(&msSMTP1, &SmtpClient::sending, this, &TSMTPForm::msSMTP1Sending);
    connect(&msSMTP1, &SmtpClient::mailSent, this, &TSMTPForm::msSMTP1MailSent);
    connect(&msSMTP1, &SmtpClient::closing, this, &TSMTPForm::msSMTP1Closing);
    connect(&msSMTP1, &SmtpClient::closed, this, &TSMTPForm::msSMTP1Closed);
    connect(&msSMTP1, &SmtpClient::canceled, this, &TSMTPForm::msSMTP1Cancel);
    connect(&msSMTP1, &SmtpClient::error, this, &TSMTPForm::msSMTP1Error);
    connect(&msSMTP1, &SmtpClient::addressRejected, this, &TSMTPForm::msSMTP1AddressRejected);
    connect(&msSMTP1, &SmtpClient::progress, this, &TSMTPForm::msSMTP1Progress);
}

TSMTPForm::~TSMTPForm() = default;

bool TSMTPForm::SendButtonClick() {
    return platform::blockOn(send());
}

QCoro::Task<bool> TSMTPForm::send() {
    // Cleared before each send, so a failure from an earlier send on the same form cannot fail
    // this one.
    MailSendFailed = false;
    msSMTP1.setMessage(msMessage1);

    setProgressBarVisible(true);
    // The guard hides the bar when the coroutine frame ends, whether the await returns normally or
    // the frame is destroyed while suspended.
    struct HideBar {
        TSMTPForm* form;
        ~HideBar() { form->setProgressBarVisible(false); }
    } hide{this};
    const bool accepted = co_await msSMTP1.sendAsync();
    co_return accepted && !MailSendFailed;
}

// Every event shows on the page. Only those given a log text also reach the run log, so Closed and
// Cancel stay off it.
void TSMTPForm::line(const QString& page, const QString& log) {
    host_.AddPageLine(page);
    if (!log.isEmpty())
        host_.AddLogLine(log);
}

void TSMTPForm::setProgressBarVisible(bool visible) {
    host_.setMailProgressVisible(visible);
}

void TSMTPForm::msSMTP1Open() {
    line(QStringLiteral("Opening SMTP Connection"), QStringLiteral("Opening SMTP Connection"));
}

void TSMTPForm::msSMTP1Prepare() {
    line(QStringLiteral("Preparing Message"), QStringLiteral("Preparing Message"));
}

void TSMTPForm::msSMTP1Sending() {
    line(QStringLiteral("Sending Message"), QStringLiteral("Sending Message"));
}

// Progress goes back to zero once the message is sent, and again when the connection closes.
void TSMTPForm::msSMTP1MailSent() {
    line(QStringLiteral("Mail Sent"), QStringLiteral("Mail Sent"));
    host_.setMailProgress(0);
}

void TSMTPForm::msSMTP1Closing() {
    line(QStringLiteral("Closing Connection"), QStringLiteral("Closing SMTP Connection"));
}

void TSMTPForm::msSMTP1Closed() {
    line(QStringLiteral("Connection Closed"), {});
    host_.setMailProgress(0);
}

// A cancelled message did not go out: it fails like one the server refused,
// so the site is not booked as mailed.
void TSMTPForm::msSMTP1Cancel() {
    line(QStringLiteral("MailSend Operation Canceled!"), {});
    MailSendFailed = true;
}

void TSMTPForm::msSMTP1Error(const QString& message) {
    line(QStringLiteral("ERROR -> ") + message, QStringLiteral("SMTP Error"));
    MailSendFailed = true;
}

void TSMTPForm::msSMTP1AddressRejected(const QString&) {
    line(QStringLiteral("ERROR -> Address Rejected By Server"), QStringLiteral("ERROR -> Address Rejected By Server"));
    MailSendFailed = true;
}

void TSMTPForm::msSMTP1Progress(int value) {
    host_.setMailProgress(value);
}
