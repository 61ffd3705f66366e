/*
 * Builds the text of the submission preview. submissionPreview picks its tabs from the current
 * engine's switches, and each tab calls the same planning functions the run sends with
 * (planHttpSubmission, planMailSubmission, planFtpSubmission) and turns their result into readable
 * lines. When a plan is not ready, the tab shows the log and report lines the run would have
 * written instead. Long texts and message bytes are cut at MaxShownBytes, followed by a count of
 * what was left out. allText joins the tabs into one text.
 */
#include "SubmissionPreview.h"

#include "FtpSubmission.h"
#include "HttpPath.h"
#include "MailSubmission.h"
#include "RunHost.h"
#include "engines/EngineFiles.h"
#include "platform/FileError.h"
#include "platform/HttpClient.h"
#include "platform/TextFile.h"
#include "platform/TextHelpers.h"

#include <QFileInfo>
#include <QUrl>

namespace preview {

namespace {

QString httpText(TEngBuild& engines, const HttpSetup& client, bool isNew, const QString& site) {
    // A hardcoded engine and a plan that is not ready both end early; only a ready plan is shown
    // as a request with its method, URL, proxy, headers and body.
    const HttpSubmission plan = planHttpSubmission(engines, isNew, site);
    QStringList lines;
    if (plan.hardcoded) {
        lines << QStringLiteral("The engine hands this site to the built-in handler; nothing is sent by HTTP.");
        return lines.join(u'\n');
    }
    if (!plan.ready) {
        lines << QStringLiteral("Nothing would be sent.");
        // The variable that failed to expand is named only when the plan reports one.
        if (!plan.failedVariable.isEmpty())
            lines << QStringLiteral("Script Error! -> [") + plan.failedVariable + QLatin1Char(']');
        lines << QString() << QStringLiteral("Run log:") << plan.logLines;
        lines << QString() << QStringLiteral("Report page:") << plan.pageLines;
        return lines.join(u'\n');
    }
    // The URL goes through the client's wireUrl so that it is shown as the client would send it,
    // not as the engine wrote it.
    const QString url = platform::HttpClient::wireUrl(plan.url);
    const QUrl parsed(url);
    lines << QStringLiteral("Method: ") + (plan.get ? QStringLiteral("GET") : QStringLiteral("POST"));
    lines << QStringLiteral("URL: ") + url;
    lines << QStringLiteral("Proxy: ") +
                 (client.proxyHost.isEmpty() ? QStringLiteral("none")
                                             : client.proxyHost + QLatin1Char(':') + QString::number(client.proxyPort));
    lines << QString() << QStringLiteral("Request headers:");
    // The Host header gets a port only when the URL names one, since QUrl::port() is -1 otherwise;
    // a URL without a port gives just the host.
    lines << QStringLiteral("Host: ") + parsed.host() +
                 (parsed.port() < 0 ? QString() : QLatin1Char(':') + QString::number(parsed.port()));
    lines << QStringLiteral("User-Agent: ") + client.userAgent;
    lines << QStringLiteral("Accept: */*");
    if (!plan.get) {
        lines << QStringLiteral("Content-Type: ") + THttpPath::ContentType;
        // Content-Length is the size of the encoded body, counted in bytes.
        lines << QStringLiteral("Content-Length: ") + QString::number(plan.body.size());
    }
    lines << QString();
    if (plan.get) {
        lines << QStringLiteral("Body: none (the form data is in the URL)");
    } else {
        lines << QStringLiteral("Body:");
        // The body bytes are decoded with fromCp1252 so they can be shown as text.
        lines << platform::text::fromCp1252(plan.body);
    }
    return lines.join(u'\n');
}

QString securityName(int security) {
    // Security values 1 and 2 have names; any other value, 0 included, reads as None.
    switch (security) {
    case 1:
        return QStringLiteral("STARTTLS");
    case 2:
        return QStringLiteral("SSL/TLS");
    default:
        return QStringLiteral("None");
    }
}

// One message as the run would send it: its envelope, its attachments and its bytes.
QStringList mailLines(TEngBuild& engines, const MailInputs& in) {
    const MailSubmission plan = planMailSubmission(engines, in);
    QStringList lines;
    if (!plan.ready) {
        lines << QStringLiteral("Nothing would be sent.") << QString() << QStringLiteral("Run log:") << plan.logLines;
        return lines;
    }
    // A failed expansion still leaves a message to send, so the warning comes first and the
    // message follows.
    if (plan.expandFailed)
        lines << QStringLiteral("Script Error! -> [") + plan.failedVariable + QLatin1Char(']')
              << QStringLiteral("The text that failed to expand is sent as it is written.") << QString();
    const platform::MailMessage& message = plan.message;
    lines << QStringLiteral("To: ") + message.toAddress;
    lines << QStringLiteral("Attachments:");
    // One encoding label serves every attachment, since the message has a single encoding.
    const QString encoding = message.encoding == platform::MailEncoding::Mime ? QStringLiteral("base64 (MIME)")
                                                                              : QStringLiteral("uuencoded");
    for (const QString& path : message.attachments) {
        const QFileInfo file(path);
        // A regular file shows its size in bytes; anything else shows the full path it was given.
        lines << QStringLiteral("  ") + file.fileName() +
                     (file.isFile() ? QStringLiteral(" (%1 bytes, %2)").arg(file.size()).arg(encoding)
                                    : QStringLiteral(" (cannot be read: %1)").arg(path));
    }
    if (message.attachments.isEmpty())
        lines << QStringLiteral("  none");
    lines << QString() << QStringLiteral("Message as sent:");
    // toBytes can throw FileError while the message is built; the error is then shown in the tab
    // and the preview goes on.
    try {
        const QByteArray bytes = message.toBytes();
        // Only the first MaxShownBytes bytes are decoded, as Latin-1, which turns each byte into
        // one character, so the cut never splits a character; a trailing CRLF is dropped so the
        // split does not end in an empty line.
        QString text = QString::fromLatin1(bytes.left(MaxShownBytes));
        if (text.endsWith(QLatin1String("\r\n")))
            text.chop(2);
        lines << text.split(QStringLiteral("\r\n"));
        // For example, a message of 1,048,676 bytes shows its first 1,048,576 and the line "[100
        // more bytes are not shown.]".
        if (bytes.size() > MaxShownBytes)
            lines << QStringLiteral("[%1 more bytes are not shown.]").arg(bytes.size() - MaxShownBytes);
    } catch (const platform::FileError& error) {
        lines << QStringLiteral("The message cannot be built: ") + error.message();
    }
    return lines;
}

QString mailText(RunHost& host, const MailSetup& setup, bool isNew, int row) {
    TEngBuild& engines = host.engines();
    QStringList lines;
    // The port is added only when it is set above zero, and an empty server is shown with a note
    // instead of a name.
    lines << QStringLiteral("Server: ") +
                 (setup.server.isEmpty() ? QStringLiteral("none set (the run asks for it first)") : setup.server) +
                 (setup.port > 0 ? QStringLiteral(", port %1").arg(setup.port) : QString()) +
                 QStringLiteral(", security: ") + securityName(setup.security);
    lines << QStringLiteral("From: ") + setup.name + QStringLiteral(" <") + setup.address + QLatin1Char('>');
    lines << QString() << QStringLiteral("[Message]");
    lines << mailLines(engines, mailInputs(host, setup, isNew, row, false));
    // A copy is planned with isCopy true and listed after the message, in the order the run sends
    // them.
    if (engines.Engine.emailSendCopy) {
        lines << QString() << QStringLiteral("[Copy to the company contact, sent after the message]");
        lines << mailLines(engines, mailInputs(host, setup, isNew, row, true));
    }
    return lines.join(u'\n');
}

QString ftpText(RunHost& host) {
    const FtpSubmission plan = planFtpSubmission(host.engines(), ftpInputs(host));
    QStringList lines;
    lines << QStringLiteral("Server: ") + plan.server;
    lines << QStringLiteral("Security: ") + (plan.tls ? QStringLiteral("FTP over TLS") : QStringLiteral("none"));
    lines << QStringLiteral("User: ") + plan.user;
    // Masked whatever its length, as in the FTP list.
    lines << QStringLiteral("Password: ") + (plan.password.isEmpty() ? QStringLiteral("none") : QStringLiteral("****"));
    lines << QStringLiteral("Folder: ") + plan.remoteFolder;
    // A short-name error means nothing is uploaded, so the server lines are followed by the FTP
    // list and the log the run would write.
    if (!plan.shortNameError.isEmpty()) {
        lines << QString() << QStringLiteral("Nothing would be uploaded.") << QString() << QStringLiteral("FTP list:")
              << plan.ftpLines << QString() << QStringLiteral("Run log:") << plan.logLines;
        return lines.join(u'\n');
    }
    // The archive's file name is taken from the localpath field as it reads now.
    const QString archive = ftp_names::fileNameOf(host.fieldText(QStringLiteral("localpath")));
    // Three cases: the archive is sent unzipped, it is already a zip and is sent as it is, or a
    // zip is made from it.
    lines << QStringLiteral("Upload: ") + plan.remoteFolder + plan.uploadName + QStringLiteral(" (") +
                 (!plan.sendsZip      ? QStringLiteral("the archive %1 as it is").arg(archive)
                  : plan.archiveIsZip ? QStringLiteral("the zip archive %1 as it is").arg(archive)
                                      : QStringLiteral("a zip made of %1").arg(archive)) +
                 QLatin1Char(')');
    if (!plan.text.ready) {
        lines << QStringLiteral("Added text file: none");
        return lines.join(u'\n');
    }
    // The added text file can go inside the zip, beside the upload, or both.
    lines << QStringLiteral("Added text file: ") + plan.text.name + QStringLiteral(" (") +
                 (plan.textInZip && plan.textSeparately ? QStringLiteral("inside the zip and beside it")
                  : plan.textInZip                      ? QStringLiteral("inside the zip")
                                                        : QStringLiteral("beside the upload")) +
                 QLatin1Char(')');
    lines << QString() << QStringLiteral("Text:");
    // The text is cut by characters, so the note counts characters, not bytes.
    lines << plan.text.body.left(MaxShownBytes);
    if (plan.text.body.size() > MaxShownBytes)
        lines << QStringLiteral("[%1 more characters are not shown.]").arg(plan.text.body.size() - MaxShownBytes);
    return lines.join(u'\n');
}

} // namespace

QList<Tab> submissionPreview(RunHost& host, const HttpSetup& client, const MailSetup& mail, bool isNew, int row,
                             const QString& site) {
    TEngBuild& engines = host.engines();
    const SiteEngine& engine = engines.Engine;
    QList<Tab> tabs;
    // The FTP tab needs only its switch, while HTTP and e-mail also need a script URL or a
    // recipient for the chosen kind of submission.
    if (engine.useFtpUpload)
        tabs << Tab{QStringLiteral("FTP"), ftpText(host)};
    QString url = isNew ? engine.httpNewScriptUrl : engine.httpUpdateScriptUrl;
    // Leading spaces are trimmed first, so a URL of only spaces counts as empty and gives no HTTP
    // tab.
    TrimLeadingSpaces(url);
    if (engine.useHttpPost && !url.isEmpty())
        tabs << Tab{QStringLiteral("HTTP"), httpText(engines, client, isNew, site)};
    QString recipient = isNew ? engine.emailToName : engine.emailToNameUpdate;
    TrimLeadingSpaces(recipient);
    if (engine.useEmail && !recipient.isEmpty())
        tabs << Tab{QStringLiteral("E-mail"), mailText(host, mail, isNew, row)};
    // When no tab was made, a single "Nothing" tab says so, so the list is never empty.
    if (tabs.isEmpty())
        tabs << Tab{QStringLiteral("Nothing"),
                    QStringLiteral("The engine of %1 sends nothing for this submission.").arg(site)};
    return tabs;
}

QString allText(const QList<Tab>& tabs) {
    // Each tab becomes a "[title]" header line followed by its text, with a blank line between
    // tabs.
    QStringList parts;
    for (const Tab& tab : tabs)
        parts << QStringLiteral("[") + tab.title + QStringLiteral("]\n") + tab.text;
    return parts.join(QStringLiteral("\n\n"));
}

} // namespace preview
