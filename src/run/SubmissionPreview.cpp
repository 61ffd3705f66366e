#include "SubmissionPreview.h"

#include "HttpPath.h"
#include "engines/EngineFiles.h"
#include "platform/HttpClient.h"
#include "platform/TextFile.h"
#include "platform/TextHelpers.h"

#include <QUrl>

namespace preview {

namespace {

QString httpText(TEngBuild& engines, const HttpSetup& client, bool isNew, const QString& site) {
    const HttpSubmission plan = planHttpSubmission(engines, isNew, site);
    QStringList lines;
    if (plan.hardcoded) {
        lines << QStringLiteral("The engine hands this site to the built-in handler; nothing is sent by HTTP.");
        return lines.join(u'\n');
    }
    if (!plan.ready) {
        lines << QStringLiteral("Nothing would be sent.");
        if (!plan.failedVariable.isEmpty())
            lines << QStringLiteral("Script Error! -> [") + plan.failedVariable + QLatin1Char(']');
        lines << QString() << QStringLiteral("Run log:") << plan.logLines;
        lines << QString() << QStringLiteral("Report page:") << plan.pageLines;
        return lines.join(u'\n');
    }
    const QString url = platform::HttpClient::wireUrl(plan.url);
    const QUrl parsed(url);
    lines << QStringLiteral("Method: ") + (plan.get ? QStringLiteral("GET") : QStringLiteral("POST"));
    lines << QStringLiteral("URL: ") + url;
    lines << QStringLiteral("Proxy: ") +
                 (client.proxyHost.isEmpty() ? QStringLiteral("none")
                                             : client.proxyHost + QLatin1Char(':') + QString::number(client.proxyPort));
    lines << QString() << QStringLiteral("Request headers:");
    lines << QStringLiteral("Host: ") + parsed.host() +
                 (parsed.port() < 0 ? QString() : QLatin1Char(':') + QString::number(parsed.port()));
    lines << QStringLiteral("User-Agent: ") + client.userAgent;
    lines << QStringLiteral("Accept: */*");
    if (!plan.get) {
        lines << QStringLiteral("Content-Type: ") + THttpPath::ContentType;
        lines << QStringLiteral("Content-Length: ") + QString::number(plan.body.size());
    }
    lines << QString();
    if (plan.get) {
        lines << QStringLiteral("Body: none (the form data is in the URL)");
    } else {
        lines << QStringLiteral("Body:");
        lines << platform::text::fromCp1252(plan.body);
    }
    return lines.join(u'\n');
}

} // namespace

QList<Tab> submissionPreview(TEngBuild& engines, const HttpSetup& client, bool isNew, const QString& site) {
    const SiteEngine& engine = engines.Engine;
    QList<Tab> tabs;
    if (engine.useFtpUpload)
        tabs << Tab{QStringLiteral("FTP"), QStringLiteral("The preview does not show FTP uploads yet.")};
    QString url = isNew ? engine.httpNewScriptUrl : engine.httpUpdateScriptUrl;
    TrimLeadingSpaces(url);
    if (engine.useHttpPost && !url.isEmpty())
        tabs << Tab{QStringLiteral("HTTP"), httpText(engines, client, isNew, site)};
    QString recipient = isNew ? engine.emailToName : engine.emailToNameUpdate;
    TrimLeadingSpaces(recipient);
    if (engine.useEmail && !recipient.isEmpty())
        tabs << Tab{QStringLiteral("E-mail"), QStringLiteral("The preview does not show e-mail submissions yet.")};
    if (tabs.isEmpty())
        tabs << Tab{QStringLiteral("Nothing"),
                    QStringLiteral("The engine of %1 sends nothing for this submission.").arg(site)};
    return tabs;
}

QString allText(const QList<Tab>& tabs) {
    QStringList parts;
    for (const Tab& tab : tabs)
        parts << QStringLiteral("[") + tab.title + QStringLiteral("]\n") + tab.text;
    return parts.join(QStringLiteral("\n\n"));
}

} // namespace preview
