/*
 * Reads the JSON-lines logs that the test servers write, turning each line into a Served record
 * with a text and start and end times. httpRequests and ftpUploads differ only in how they build
 * that text. mostOverlapping sweeps over start and end events to find peak concurrency, while
 * sortedWhat and difference compare two runs as sorted multisets of those texts.
 */
#include "ServerLogs.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>
#include <iterator>
#include <limits>
#include <utility>
#include <vector>

namespace bench {

namespace {

// A missing file gives an empty list; blank lines are skipped, and a line that is not a JSON
// object yields an empty object whose fields read as empty or zero.
QList<QJsonObject> jsonLines(const QString& path) {
    QList<QJsonObject> lines;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    while (!file.atEnd())
        if (const QByteArray line = file.readLine().trimmed(); !line.isEmpty())
            lines << QJsonDocument::fromJson(line).object();
    return lines;
}

// An entry on one line of the report, its line ends visible.
QString oneLine(QString entry) {
    // For example "POST /ok\nsite=a" becomes "POST /ok | site=a".
    return entry.replace(QLatin1Char('\r'), QStringLiteral("\\r")).replace(QLatin1Char('\n'), QStringLiteral(" | "));
}

// A missing or non-numeric end reads as -1, the same as an entry that never completed.
double endOf(const QJsonObject& line) {
    const QJsonValue end = line[u"end"];
    return end.isDouble() ? end.toDouble() : -1;
}

} // namespace

QList<Served> httpRequests(const QString& logFile) {
    QList<Served> requests;
    for (const QJsonObject& line : jsonLines(logFile))
        requests << Served{line[u"method"].toString() + QLatin1Char(' ') + line[u"target"].toString() +
                               QLatin1Char('\n') + line[u"body"].toString(),
                           line[u"start"].toDouble(), endOf(line)};
    return requests;
}

QList<Served> ftpUploads(const QString& recordFile) {
    QList<Served> uploads;
    for (const QJsonObject& line : jsonLines(recordFile))
        uploads << Served{line[u"path"].toString() + QLatin1Char(' ') + QString::number(line[u"bytes"].toInteger()),
                          line[u"start"].toDouble(), endOf(line)};
    return uploads;
}

int mostOverlapping(const QList<Served>& entries) {
    // (time, +1 or -1): at equal times the ends come first.
    std::vector<std::pair<double, int>> events;
    for (const Served& entry : entries) {
        events.emplace_back(entry.start, +1);
        // Treating an open entry's end as infinity keeps it counted until after every other event.
        events.emplace_back(entry.end < 0 ? std::numeric_limits<double>::infinity() : entry.end, -1);
    }
    // Pairs sort by time, then step, so -1 comes before +1 at one time: [0,1] and [1,2] give
    // events (0,+1),(1,-1),(1,+1),(2,-1), with counts 1,0,1,0, so at most 1.
    std::sort(events.begin(), events.end());
    int now = 0;
    int most = 0;
    for (const auto& [time, step] : events)
        most = std::max(most, now += step);
    return most;
}

QStringList sortedWhat(const QList<Served>& entries, const QString& prefix) {
    QStringList whats;
    for (const Served& entry : entries)
        whats << prefix + entry.what;
    // Sorting is what lets difference use set_difference.
    whats.sort();
    return whats;
}

QString difference(const QStringList& left, const QStringList& right, const QString& leftName,
                   const QString& rightName) {
    if (left == right)
        return {};
    QStringList onlyLeft;
    QStringList onlyRight;
    // Both inputs must be sorted; duplicates count, so X twice on the left and once on the right
    // leaves one X in onlyLeft.
    std::set_difference(left.begin(), left.end(), right.begin(), right.end(), std::back_inserter(onlyLeft));
    std::set_difference(right.begin(), right.end(), left.begin(), left.end(), std::back_inserter(onlyRight));
    QString text = QStringLiteral("%1: %2 entries, %3: %4 entries")
                       .arg(leftName)
                       .arg(left.size())
                       .arg(rightName)
                       .arg(right.size());
    const auto show = [&text](const QString& name, const QStringList& only) {
        // At most three entries are shown per side; the remainder is only counted.
        for (qsizetype i = 0; i < std::min<qsizetype>(only.size(), 3); ++i)
            text += QStringLiteral("\n  only in %1: %2").arg(name, oneLine(only[i]));
        if (only.size() > 3)
            text += QStringLiteral("\n  ... %1 more only in %2").arg(only.size() - 3).arg(name);
    };
    show(leftName, onlyLeft);
    show(rightName, onlyRight);
    return text;
}

} // namespace bench
