#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace bench {

// One request or upload as a test server recorded it.
struct Served {
    QString what;     // HTTP: "METHOD target" and the body on the next line; FTP: "path bytes"
    double start = 0; // time.monotonic() of the server
    double end = -1;  // -1: never completed
};

// The requests in an http_server.py log, in the order they came.
QList<Served> httpRequests(const QString& logFile);
// The uploads in an ftp_server.py --record file, in the order they ended.
QList<Served> ftpUploads(const QString& recordFile);

// The most entries in progress at one moment (one that ends as another
// starts does not count as overlapping it). Entries that never completed
// count as in progress to the end.
int mostOverlapping(const QList<Served>& entries);

// The what of each entry, prefixed by prefix, in sorted order: a multiset
// that two runs can be compared by.
QStringList sortedWhat(const QList<Served>& entries, const QString& prefix = {});

// How two sorted lists differ: the counts and the first few entries found in
// only one of them; empty when they are equal.
QString difference(const QStringList& left, const QStringList& right, const QString& leftName,
                   const QString& rightName);

} // namespace bench
