#pragma once

#include <QList>
#include <QString>

#include "MailSetup.h"

#include <QtGlobal>

class RunHost;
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

// Texts longer than this are cut in the preview, with a line saying how much was left out.
constexpr qsizetype MaxShownBytes = 1 << 20;

// The current engine (host.engines().Engine, of site) against the
// application shown, for the grid's row, a new submission or an update;
// mail: the run's mail settings.
QList<Tab> submissionPreview(RunHost& host, const HttpSetup& http, const MailSetup& mail, bool isNew, int row,
                             const QString& site);

// One text of all tabs, for the clipboard.
QString allText(const QList<Tab>& tabs);

} // namespace preview
