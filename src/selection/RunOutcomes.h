#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// How each site of an application's last run ended, kept in
// "data/" + application + "_SITES.run" beside its site selection: one line a
// site, "site±outcome", Windows-1252 with CR LF like the selection file. The
// run writes the file as each site starts and as it is booked (the whole
// text in one write, synced with the run's reports when the run ends), so
// after a crash the site that was in flight still says "Posting".
namespace selection {

inline const QString Posting = QStringLiteral("Posting");
inline const QString Succeeded = QStringLiteral("Succeeded");
inline const QString Failed = QStringLiteral("Failed");

QString outcomesPath(const QString& dataDir, const QString& app);

class RunOutcomes final {
public:
    RunOutcomes() = default;
    ~RunOutcomes();
    RunOutcomes(const RunOutcomes&) = delete;
    RunOutcomes& operator=(const RunOutcomes&) = delete;

    // A new run: the file is emptied.
    void begin(const QString& path);
    // The site's outcome so far; the file is written at once. Throws
    // platform::FileError "Cannot create file %s".
    void set(const QString& site, const QString& outcome);

private:
    void close();

    int fd_ = -1;
    QString path_;
    QList<QPair<QString, QString>> lines_;
};

// The sites of the last run that did not succeed (failed, or in flight when
// the program died), in file order. A missing or broken file, or lines that
// are not "site±outcome" with a known outcome, give none.
QStringList failedSites(const QString& path);

} // namespace selection
