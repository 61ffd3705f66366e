#include "ScreenServers.h"

#include <QProcess>
#include <QRegularExpression>

#include <cstdio>

// Starts a test server script under python3 and reads its output until a line like PORT 8123 gives
// the port, 8123.
int startServer(QProcess& server, const QString& script, const QStringList& args)
{
    // With merged channels, stderr goes into seen and into the failure message.
    server.setProcessChannelMode(QProcess::MergedChannels);
    // -u keeps python from buffering the PORT line.
    server.start(QStringLiteral("/usr/bin/python3"),
                 QStringList{QStringLiteral("-u"), QStringLiteral(POSTRIX_TEST_SERVERS "/") + script} + args);
    QByteArray seen;
    const QRegularExpression portLine(QStringLiteral("PORT (\\d+)"));
    QRegularExpressionMatch match;
    // The loop polls up to 100 times at 100 ms each; the whole buffer is matched each time, so a
    // line split across reads still matches.
    for (int i = 0; i < 100 && !match.hasMatch(); ++i) {
        server.waitForReadyRead(100);
        seen += server.readAll();
        match = portLine.match(QString::fromUtf8(seen));
    }
    if (!match.hasMatch()) {
        std::fprintf(stderr, "%s did not start: %s\n", qPrintable(script), seen.constData());
        return 0;
    }
    return match.captured(1).toInt();
}

