#pragma once

#include <QList>
#include <QString>

#include <QtGlobal>

class TEngBuild;

// What a run would send to one site now, as text, one tab per kind of
// submission the site's engine uses. It is worked out by the same code the
// run sends with, and nothing is sent, booked or written.
namespace preview {

struct Tab {
    QString title; // "HTTP", "E-mail", "FTP"
    QString text;
};

// What the run's HTTP client adds to a request.
struct HttpSetup {
    QString userAgent;
    QString proxyHost; // empty: a direct connection
    quint16 proxyPort = 80;
};

// The current engine (engines.Engine) against the application shown, for a
// new submission or an update.
QList<Tab> submissionPreview(TEngBuild& engines, const HttpSetup& http, bool isNew, const QString& site);

// One text of all tabs, for the clipboard.
QString allText(const QList<Tab>& tabs);

} // namespace preview
