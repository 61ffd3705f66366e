/*
 * Sends one site's submission, or a copy to a contact, by mail. The mail setup comes from the
 * settings file plus the caller's server, address and name, or is given whole by useMailSetup. The
 * setup dialog is built lazily from it and asked for when no server is set. Each SubmitByEmail
 * creates a TSMTPForm in form_, plans or takes the message, applies the setup, sends it
 * asynchronously, and logs the outcome through the host. form_ is freed on every exit, so
 * sending() and cancel() act only while a submission is under way.
 */
#include "EmailPath.h"

#include "RunHost.h"
#include "TSMTPForm.h"
#include "TSetupDlg.h"
#include "engines/EngineFiles.h"
#include "platform/Await.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/TextFile.h"
#include "model/Services.h"
#include "platform/TextHelpers.h"

#include "model/Settings.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>

#include <algorithm>
#include <exception>

TEmailPath::TEmailPath(RunHost& host, QWidget* dialogParent) : host_(host), dialogParent_(dialogParent) {}

TEmailPath::~TEmailPath() {
    // Deletes the dialog made by setupDlg(), if there is one.
    delete setupDlg_.data();
}

TSetupDlg& TEmailPath::setupDlg() {
    // The dialog is created on first use and seeded with the setup current at that moment.
    if (!setupDlg_) {
        setupDlg_ = new TSetupDlg(dialogParent_);
        setupDlg_->setSetup(setup_);
    }
    return *setupDlg_;
}

MailSetup mailSetupFromSettings(const QString& settingsPath, const QString& server, const QString& address,
                                const QString& name) {
    // Only port, security, user, password and CA file come from the file; server, address and name
    // are the caller's.
    Settings settings;
    settings_file::readMail(settingsPath, settings);
    MailSetup setup;
    setup.server = server;
    setup.address = address;
    setup.name = name;
    setup.port = settings.SMTPPort;
    setup.security = settings.SMTPSecurity;
    setup.user = settings.SMTPUser;
    setup.password = settings.SMTPPassword;
    setup.caFile = settings.CAFile;
    return setup;
}

void applyMailSetup(platform::SmtpClient& client, const MailSetup& setup) {
    client.setServer(setup.server);
    client.setPort(setup.port);
    // The clamp keeps the cast to the three values 0 to 2: a stored 5 becomes 2, and -3 becomes 0.
    client.setSecurity(static_cast<platform::SmtpSecurity>(std::clamp(setup.security, 0, 2)));
    client.setCredentials(setup.user, setup.password);
    client.setCaFile(setup.caFile);
}

void TEmailPath::setMailSetup(const QString& server, const QString& address, const QString& name) {
    // Also pushes the new setup into the dialog, creating the dialog if needed.
    setup_ = mailSetupFromSettings(QDir(host_.programDir()).filePath(settings_file::FileName), server, address, name);
    setupDlg().setSetup(setup_);
}

void TEmailPath::useMailSetup(const MailSetup& setup) {
    // Does not touch the dialog; SubmitByEmail seeds it from setup_ before showing it.
    setup_ = setup;
}

MailSetup TEmailPath::mailSetup() const {
    return setup_;
}

QString TEmailPath::fieldText(const char* objectName) const {
    return host_.fieldText(QLatin1String(objectName));
}

MailSubmission TEmailPath::plan(bool isNew, int row, bool isCopy) {
    return planMailSubmission(host_.engines(), mailInputs(host_, setup_, isNew, row, isCopy));
}

bool TEmailPath::prepare(bool isNew, int row, bool isCopy, const QString& contact,
                         const std::optional<MailSubmission>& given) {
    host_.setMailStatus(isCopy ? QStringLiteral("Preparing Mail Copy To: ") + contact
                               : QStringLiteral("Preparing Mail"));
    // A given plan is used as it is; otherwise a new plan is made from the host's inputs.
    const MailSubmission planned = given ? *given : plan(isNew, row, isCopy);
    // When the plan is not ready, its log lines are passed on and the form is left as it was.
    if (!planned.ready) {
        for (const QString& line : planned.logLines)
            host_.AddLogLine(line);
        return false;
    }
    // form_ must already exist; only SubmitByEmail creates it.
    TSMTPForm& form = *form_;
    applyMailSetup(form.msSMTP1, setup_);
    form.msMessage1 = planned.message;
    host_.setMailStatus(isCopy ? QStringLiteral("Sending Mail Copy...") : QStringLiteral("Sending Mail..."));
    return true;
}

bool TEmailPath::SubmitByEmail(bool isNew, int row, bool isCopy) {
    // Blocks the caller until the asynchronous overload finishes.
    return platform::blockOn(SubmitByEmail(isNew, row, isCopy, std::nullopt));
}

QCoro::Task<bool> TEmailPath::SubmitByEmail(bool isNew, int row, bool isCopy, std::optional<MailSubmission> planned) {
    host_.setMailStatus(QStringLiteral("Preparing Email"));
    try {
        // A new form for every submission; if construction fails, the result is false with no log
        // line.
        form_ = std::make_unique<TSMTPForm>(host_, host_.programDir());
    } catch (const std::exception&) {
        form_.reset();
        co_return false;
    }
    // The guard resets form_ on every co_return and on any exception, so sending() turns false
    // afterwards.
    struct FreeForm {
        std::unique_ptr<TSMTPForm>& form;
        ~FreeForm() { form.reset(); }
    } freeForm{form_};

    const QString site = host_.currentSiteName();
    host_.setMailStatus(QStringLiteral("Preparing to mail to: ") + site);
    // With no server set, the dialog is shown modally and its setup is taken whatever the user
    // answered.
    if (setup_.server.isEmpty()) {
        TSetupDlg& dlg = setupDlg();
        dlg.setSetup(setup_);
        host_.dialogs().runModal(dlg);
        setup_ = dlg.Setup();
    }

    const QString contact = fieldText("conmail");
    try {
        if (!prepare(isNew, row, isCopy, contact, planned))
            co_return false;
    } catch (const std::exception&) {
        co_return false;
    }
    // A skip is checked after preparing and before anything is sent.
    if (host_.SkipRequested())
        co_return false;

    bool sent = false;
    try {
        // An exception during the send ends the submission with false and, unlike a failed send,
        // writes no log line.
        sent = co_await form_->send();
    } catch (const std::exception&) {
        co_return false;
    }
    if (!sent) {
        host_.setMailStatus(QStringLiteral("Mail Send Error"));
        // The error names the contact for a copy, and the site otherwise.
        host_.AddLogLine((isCopy ? contact : site) + QStringLiteral(" EMail ERROR!!!"));
        co_return false;
    }
    if (isCopy) {
        host_.setMailStatus(QStringLiteral("Mail Copy Sent"));
        host_.AddLogLine(contact + QStringLiteral(" E-Mailed Copy."));
    } else {
        host_.setMailStatus(QStringLiteral("Mail Sent"));
        host_.AddLogLine(site + QStringLiteral(" E-Mailed Information."));
    }
    co_return true;
}

void TEmailPath::cancel() {
    // Only a submission under way, holding a form, can be cancelled.
    if (form_)
        form_->msSMTP1.cancel();
}

bool TEmailPath::sending() const {
    // True from the creation of the form to the end of the coroutine, preparation included.
    return form_ != nullptr;
}
