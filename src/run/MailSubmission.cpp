/*
 * Builds one e-mail submission of the current engine without sending it. mailInputs reads what the
 * run host shows for one grid row, and planMailSubmission starts from the set-up file's message,
 * picks the new or update subject, recipient and script, expands them through the engine builder,
 * adds the footer to a site's message, and attaches the files the engine asks for. A text that
 * fails to expand does not stop the plan: it goes out as written, and expandFailed and
 * failedVariable record the failure. Only an empty script leaves ready false, with logLines saying
 * why.
 */
#include "MailSubmission.h"

#include "RunHost.h"
#include "TSMTPForm.h"
#include "engines/EngineFiles.h"
#include "model/Services.h"
#include "platform/Clock.h"
#include "platform/IniFile.h"
#include "platform/TextFile.h"
#include "platform/TextHelpers.h"

#include <QDir>

#include <exception>

namespace {

const QString SetupSection = QStringLiteral("Setup");

// Expands text; a text that fails to expand is used as it is written.
QString expandedOrAsWritten(TEngBuild& engines, const QString& text, MailSubmission& plan) {
    try {
        const QString expanded = engines.ExpandVariables(text, true);
        if (!engines.ExpandFailed)
            return expanded;
        plan.expandFailed = true;
        // The first failed variable is kept, so a later failure never overwrites it; an exception
        // from the expander marks the failure but names no variable.
        if (plan.failedVariable.isEmpty())
            plan.failedVariable = engines.FailedVariable;
    } catch (const std::exception&) {
        plan.expandFailed = true;
    }
    return text;
}

} // namespace

platform::MailMessage messageFromSetupFile(const QString& programDir) {
    const platform::IniFile ini(QDir(programDir).filePath(QStringLiteral("postrix.ini")));
    platform::MailMessage message;
    // Values the file does not know fall back to the defaults.
    message.charset = ini.readInteger(SetupSection, QStringLiteral("CharSet"), 0) == 1 ? platform::MailCharset::Latin1
                                                                                       : platform::MailCharset::UsAscii;
    // Only the stored value 1 picks UUCode, as only 1 picks Latin1 above; 0, a missing key or any
    // other number gives MIME and US-ASCII.
    message.encoding = ini.readInteger(SetupSection, QStringLiteral("Encoding"), 0) == 1
                           ? platform::MailEncoding::UUCode
                           : platform::MailEncoding::Mime;
    // planMailSubmission overwrites these two with the run's MailSetup values, so there the file
    // only supplies charset and encoding.
    message.fromAddress = ini.readString(SetupSection, QStringLiteral("EMail Address"));
    message.fromName = ini.readString(SetupSection, QStringLiteral("Name"));
    return message;
}

MailSubmission planMailSubmission(TEngBuild& engines, const MailInputs& in) {
    MailSubmission plan;
    const SiteEngine& engine = engines.Engine;
    platform::MailMessage& message = plan.message;
    message = messageFromSetupFile(in.programDir);

    // The update subject is used only for an update whose update subject is not empty; otherwise
    // the new subject serves both kinds.
    QString subject = in.isNew || engine.emailSubjectUpdate.isEmpty() ? engine.emailSubject : engine.emailSubjectUpdate;
    TrimLeadingSpaces(subject);
    // An empty subject becomes "Submission" without expansion. The copy's suffix is added after
    // expansion, so the row's Site cell is never expanded.
    subject = subject.isEmpty() ? QStringLiteral("Submission") : expandedOrAsWritten(engines, subject, plan);
    if (in.isCopy)
        subject += QStringLiteral(" (") + in.rowSite + QLatin1Char(')');
    message.toName.clear();
    // The copy goes to the company contact; a site's message goes to the engine's new or update
    // address, with no recipient name.
    message.toAddress = in.isCopy ? in.contact : in.isNew ? engine.emailToName : engine.emailToNameUpdate;
    // The limit applies after the copy's suffix is added, so a long subject can lose that suffix.
    message.subject = subject.left(TSMTPForm::MaxHeaderLength);
    message.fromAddress = in.setup.address.left(TSMTPForm::MaxHeaderLength);
    message.fromName = in.setup.name.left(TSMTPForm::MaxHeaderLength);
    message.date = in.date;

    const QString& script = in.isNew ? engine.emailNewScript : engine.emailUpdateScript;
    QString trimmed = script;
    TrimLeadingSpaces(trimmed);
    if (trimmed.isEmpty()) {
        plan.logLines << QStringLiteral("No Engine Script For EMAIL Post For: ") + in.site
                      << QStringLiteral("Unable to post EMAIL to: ") + in.site
                      << in.site + QStringLiteral(" EMail ERROR!!!");
        return plan;
    }
    QStringList body;
    {
        // A plan of its own, so that whether the body failed is known apart from any failure of
        // the subject already recorded in plan; the choice between script and expanded text
        // depends on the body alone.
        MailSubmission bodyPlan;
        const QString expanded = expandedOrAsWritten(engines, trimmed, bodyPlan);
        // A body that fails to expand goes out as the script is written, untrimmed.
        body = platform::text::splitLines(bodyPlan.expandFailed ? script : expanded);
        if (bodyPlan.expandFailed) {
            plan.expandFailed = true;
            if (plan.failedVariable.isEmpty())
                plan.failedVariable = bodyPlan.failedVariable;
        }
    }
    // Only a site's message gets four blank lines and the two footer lines; the copy to the
    // contact ends with its body.
    if (!in.isCopy) {
        for (int i = 0; i < 4; ++i)
            body << QString();
        body << TSMTPForm::FooterLine1 << TSMTPForm::FooterLine2Start + in.productHomePage;
    }
    message.body = platform::text::joinLines(body);

    // A file is attached only when the engine asks for it and its field holds a path; an empty
    // path is skipped without a log line.
    auto attach = [&message](bool wanted, const QString& path) {
        if (wanted && !path.isEmpty())
            message.attachments << path;
    };
    // The application file never goes with the copy to the contact.
    attach(engine.emailAttachApplication && !in.isCopy, in.application);
    attach(engine.emailAttachGif, in.gif);
    attach(engine.emailAttachIco, in.ico);
    attach(engine.emailAttachScreen, in.screenshot);
    attach(engine.emailAttachOther, in.other);
    plan.ready = true;
    return plan;
}

// Everything is read at the time of the call: the page fields, the host clock's date, and the
// Services file of the program directory, which is loaded on each call.
MailInputs mailInputs(RunHost& host, const MailSetup& setup, bool isNew, int row, bool isCopy) {
    MailInputs in;
    in.isNew = isNew;
    in.isCopy = isCopy;
    in.site = host.currentSiteName();
    in.rowSite = host.rowSite(row);
    in.contact = host.fieldText(QStringLiteral("conmail"));
    in.application = host.fieldText(QStringLiteral("localpath"));
    in.gif = host.fieldText(QStringLiteral("GifFileEdit"));
    in.ico = host.fieldText(QStringLiteral("IcoFileEdit"));
    in.screenshot = host.fieldText(QStringLiteral("ScreenShotEdit"));
    in.other = host.fieldText(QStringLiteral("OtherFileEdit"));
    in.setup = setup;
    in.date = host.clock().now();
    in.productHomePage = Services::load(host.programDir()).ProductHomePage;
    in.programDir = host.programDir();
    return in;
}
