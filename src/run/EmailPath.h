#pragma once

#include "MailSetup.h"
#include "MailSubmission.h"
#include "TSMTPForm.h"

#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;
namespace platform {
class SmtpClient;
}

// The run's mail setup: server, sender address and name as the run driver
// hands them over, the rest (port, security, log-on, CA file) read from the
// settings file, with a file without those keys meaning plain SMTP as before.
MailSetup mailSetupFromSettings(const QString& settingsPath, const QString& server, const QString& address,
                                const QString& name);
// Gives the client everything of the setup but the sender.
void applyMailSetup(platform::SmtpClient& client, const MailSetup& setup);

class RunHost;
class TSetupDlg;

// The e-mail submission of one site and the copy to the company contact.
class TEmailPath final {
public:
    // dialogParent: the window the mail setup dialog belongs to.
    TEmailPath(RunHost& host, QWidget* dialogParent);
    ~TEmailPath();
    TEmailPath(const TEmailPath&) = delete;
    TEmailPath& operator=(const TEmailPath&) = delete;

    // Filled at every run start from the settings (server, sender address, sender name).
    void setMailSetup(const QString& server, const QString& address, const QString& name);
    MailSetup mailSetup() const;
    // Takes the setup of another path as it is (the dialog is not touched).
    void useMailSetup(const MailSetup& setup);

    // Sends the site's message (isCopy false) or its copy to the company
    // contact; true when the server accepted it.
    bool SubmitByEmail(bool isNew, int row, bool isCopy);
    // The same awaited, sending the message planned earlier for this site
    // when one is given.
    QCoro::Task<bool> SubmitByEmail(bool isNew, int row, bool isCopy, std::optional<MailSubmission> planned);
    // What the message (or its copy) of the current engine would be now;
    // the run sends exactly this. Sends, logs and writes nothing.
    MailSubmission plan(bool isNew, int row, bool isCopy);
    // Skip: cancels a message being prepared or sent.
    void cancel();
    bool sending() const;

    // The mail setup dialog, made when first needed (the main window must exist by then).
    TSetupDlg& setupDlg();

    static inline const QString& FooterLine1 = TSMTPForm::FooterLine1;
    static inline const QString& FooterLine2Start = TSMTPForm::FooterLine2Start;

private:
    QString fieldText(const char* objectName) const;
    // Prepares the message in form_; false after an empty script (its lines logged).
    bool prepare(bool isNew, int row, bool isCopy, const QString& contact, const std::optional<MailSubmission>& given);

    RunHost& host_;
    QWidget* dialogParent_;
    // A child of the main window, which may free it first at the end.
    QPointer<TSetupDlg> setupDlg_;
    MailSetup setup_;
    std::unique_ptr<TSMTPForm> form_;
};
