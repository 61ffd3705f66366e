// bench_concurrent [http|ftp [SITES]] (both when not named): times the same
// submission run with "Sites at once" at its top against one site at a time,
// in one process, against test servers on several ports of 127.0.0.1 (sites
// only run together when their servers differ).
//   http: 500 HTTP sites round-robin over 16 servers that hold each answer
//         200 ms; 16 at once against 1.
//   ftp:  50 uploads of a 2 MB archive round-robin over 8 FTP servers that
//         pause 10 ms after each data block; 8 at once against 1.
// Each run starts from its own fresh program folder. Prints both times and
// their ratio; exits non-zero when a check fails: every row booked in both
// runs alike, the same requests or uploads in both, none lost or doubled, and
// no two sites of one server in progress together.
#include "RunBench.h"
#include "ServerLogs.h"
#include "ServerProcess.h"

#include "platform/Application.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

QString s(const char* text) {
    return QString::fromUtf8(text);
}

QString siteName(int i) {
    return s("Site %1").arg(i, 4, 10, QLatin1Char('0'));
}

QString siteTag(int i) {
    return s("site%1").arg(i, 4, 10, QLatin1Char('0'));
}

QString serverTag(int k) {
    return s("server %1: ").arg(k, 2, 10, QLatin1Char('0'));
}

int failedChecks = 0;

void check(bool ok, const QString& what) {
    if (!ok) {
        std::fprintf(stderr, "CHECK FAILED: %s\n", qPrintable(what));
        ++failedChecks;
    }
}

// Test servers of one kind, one process per port.
using Servers = std::vector<std::unique_ptr<ServerProcess>>;

// What one run did, as the program and the servers saw it.
struct RunResult {
    int atOnce = 1;
    qint64 ms = 0;
    int mostInFlight = 0;
    QStringList booked;
    std::vector<QList<bench::Served>> perServer; // what each server recorded during the run
};

// Runs bench once with engines already added, reading what each server
// recorded from the logs (what was there before belongs to an earlier run).
RunResult runOnce(bench::RunBench& bench, int atOnce, int sites, const QStringList& logs,
                  QList<bench::Served> (*read)(const QString&)) {
    RunResult result;
    result.atOnce = atOnce;
    const QString name = s("run with %1 at once").arg(atOnce);
    if (!bench.start()) {
        check(false, name + s(": ") + bench.error());
        return result;
    }
    check(bench.sitesAtOnce() == atOnce, name + s(": the program read %1 sites at once").arg(bench.sitesAtOnce()));
    std::vector<qsizetype> before;
    for (const QString& log : logs)
        before.push_back(read(log).size());
    std::printf("  running %d sites, %d at once...\n", sites, atOnce);
    std::fflush(stdout);
    result.ms = bench.run();
    result.mostInFlight = bench.mostInFlight();
    result.booked = bench.bookedRows();
    for (qsizetype k = 0; k < logs.size(); ++k)
        result.perServer.push_back(read(logs[k]).mid(before[k]));

    check(bench.succeeded() == sites,
          name + s(": %1 of %2 sites succeeded (%3 failed)").arg(bench.succeeded()).arg(sites).arg(bench.failed()));
    check(bench.rowsNotBooked() == 0, name + s(": %1 rows not booked as \"Update\"").arg(bench.rowsNotBooked()));
    check(bench.errorsShown().isEmpty(), name + s(" showed: ") + bench.errorsShown().join(s("; ")));
    check(result.mostInFlight >= 1 && result.mostInFlight <= atOnce,
          name + s(": %1 sites were in flight at once").arg(result.mostInFlight));
    for (size_t k = 0; k < result.perServer.size(); ++k)
        check(bench::mostOverlapping(result.perServer[k]) <= 1,
              name + s(": %1sites sharing it were in progress together").arg(serverTag(int(k))));
    return result;
}

// Everything the servers recorded in one run, each entry tagged by its server.
QStringList everything(const RunResult& run) {
    QStringList all;
    for (size_t k = 0; k < run.perServer.size(); ++k)
        all += bench::sortedWhat(run.perServer[k], serverTag(int(k)));
    all.sort();
    return all;
}

QList<bench::Served> allServed(const RunResult& run) {
    QList<bench::Served> all;
    for (const QList<bench::Served>& served : run.perServer)
        all += served;
    return all;
}

// The mean time a request or upload was in progress on its server, in ms.
double meanServedMs(const RunResult& run) {
    const QList<bench::Served> all = allServed(run);
    double sum = 0;
    for (const bench::Served& served : all)
        sum += served.end - served.start;
    return all.isEmpty() ? 0.0 : 1000.0 * sum / double(all.size());
}

// The two runs against each other; expected: the sorted entries each server
// should have recorded.
void compareAndReport(const char* title, int sites, const RunResult& many, const RunResult& one,
                      const QStringList& expected) {
    const QStringList manyAll = everything(many);
    const QStringList oneAll = everything(one);
    const QString differs = bench::difference(manyAll, oneAll, s("%1 at once").arg(many.atOnce), s("one at a time"));
    check(differs.isEmpty(), s("the runs sent different things: ") + differs);
    const QString unexpected = bench::difference(oneAll, expected, s("sent"), s("expected"));
    check(unexpected.isEmpty(), s("the run did not send one entry per site to its server: ") + unexpected);
    check(many.booked == one.booked, s("the runs booked different rows"));
    check(one.mostInFlight == 1, s("one at a time had %1 sites in flight at once").arg(one.mostInFlight));

    const double ratio = many.ms > 0 ? double(one.ms) / double(many.ms) : 0.0;
    std::printf("%s\n", title);
    std::printf("  sites:                         %d\n", sites);
    std::printf("  servers:                       %zu\n", many.perServer.size());
    std::printf("  %2d at once:                    %lld ms\n", many.atOnce, static_cast<long long>(many.ms));
    std::printf("   1 at once:                    %lld ms\n", static_cast<long long>(one.ms));
    std::printf("  speed-up (1 / %d at once):     %.2f\n", many.atOnce, ratio);
    std::printf("  most sites in flight:          %d (run), %d (server logs)\n", many.mostInFlight,
                bench::mostOverlapping(allServed(many)));
    std::printf("  mean time on a server:         %.0f ms (%d at once), %.0f ms (1 at once)\n", meanServedMs(many),
                many.atOnce, meanServedMs(one));
    std::printf("  entries per run:               %lld\n", static_cast<long long>(manyAll.size()));
    std::fflush(stdout);
}

bool startServers(Servers& servers, int count, const QString& script,
                  const std::function<QStringList(int)>& argumentsOf) {
    for (int k = 0; k < count; ++k) {
        servers.push_back(std::make_unique<ServerProcess>());
        if (!servers.back()->start(script, argumentsOf(k))) {
            check(false, s("%1 %2: ").arg(script).arg(k) + servers.back()->error());
            return false;
        }
    }
    return true;
}

void benchHttp(int sites) {
    const int serverCount = 16;
    const int atOnce = 16;
    QTemporaryDir logDir;
    QStringList logs;
    for (int k = 0; k < serverCount; ++k)
        logs << logDir.filePath(s("requests%1.log").arg(k));
    Servers servers;
    if (!startServers(servers, serverCount, s("http_server.py"), [&logs](int k) {
            return QStringList{logs[k], s("--delay-ms"), s("200")};
        }))
        return;

    const auto run = [&](int n) {
        bench::RunBench bench("MZ", s("HTTPTimeOut=60\r\nSitesAtOnce=%1\r\n").arg(n));
        for (int i = 0; i < sites; ++i)
            bench.addEngine(siteName(i),
                            s("USE_HTTP_POST=1\r\nHTTP_NEW_SCRIPT_URL=http://127.0.0.1:%1/ok?site=%2\r\n")
                                .arg(servers[i % serverCount]->port())
                                .arg(siteTag(i)),
                            s("HTTP_NEW.scp"), s("site=") + siteTag(i) + s("&name=%APPNAME%&version=%APPVERSION%"));
        return runOnce(bench, n, sites, logs, &bench::httpRequests);
    };
    const RunResult many = run(atOnce);
    const RunResult one = run(1);

    QStringList expected;
    for (int i = 0; i < sites; ++i)
        expected << serverTag(i % serverCount) + s("POST /ok?site=") + siteTag(i) + s("\nsite=") + siteTag(i) +
                        s("&name=PhotoTidy&version=2.1");
    expected.sort();
    compareAndReport("HTTP, answers held 200 ms", sites, many, one, expected);
}

void benchFtp(int sites) {
    const int serverCount = 8;
    const int atOnce = 8;
    const qsizetype archiveSize = 2 * 1024 * 1024;
    const QString user = s("bob");
    const QString password = s("s3cret-pw");

    QByteArray archive(archiveSize, '\0');
    QRandomGenerator random(20261211);
    random.fillRange(reinterpret_cast<quint32*>(archive.data()), archiveSize / 4);

    // Each server serves its own folder and records outside it; each site
    // uploads into a folder of its own, so that every upload leaves a file.
    QTemporaryDir root;
    QStringList records;
    QStringList folders;
    for (int k = 0; k < serverCount; ++k) {
        folders << root.filePath(s("served%1").arg(k));
        records << root.filePath(s("uploads%1.jsonl").arg(k));
    }
    for (int i = 0; i < sites; ++i)
        QDir().mkpath(folders[i % serverCount] + s("/incoming/") + siteTag(i));
    Servers servers;
    if (!startServers(servers, serverCount, s("ftp_server.py"), [&](int k) {
            return QStringList{folders[k], user, password, s("--throttle-ms"), s("10"), s("--record"), records[k]};
        }))
        return;

    const auto run = [&](int n) {
        bench::RunBench bench(archive, s("FTPRetries=0\r\nSitesAtOnce=%1\r\n").arg(n));
        for (int i = 0; i < sites; ++i)
            bench.addEngine(siteName(i), s("USE_FTP_UPLOAD=1\r\nFTP_SERVER=127.0.0.1:%1\r\nLOGIN_NAME=%2\r\n"
                                           "LOGIN_PASSWORD=%3\r\nREMOTE_PATH=incoming/%4/\r\n")
                                             .arg(servers[i % serverCount]->port())
                                             .arg(user, password, siteTag(i)));
        RunResult result = runOnce(bench, n, sites, records, &bench::ftpUploads);
        // The files as they arrived; removed, so that the next run has to
        // make each of them again.
        int wrong = 0;
        for (int i = 0; i < sites; ++i) {
            QFile file(folders[i % serverCount] + s("/incoming/") + siteTag(i) + s("/phototidy.exe"));
            wrong += !file.open(QIODevice::ReadOnly) || file.readAll() != archive;
            file.close();
            file.remove();
        }
        check(wrong == 0, s("run with %1 at once: %2 uploaded files missing or not the archive").arg(n).arg(wrong));
        return result;
    };
    const RunResult many = run(atOnce);
    const RunResult one = run(1);

    QStringList expected;
    for (int i = 0; i < sites; ++i)
        expected << serverTag(i % serverCount) + s("incoming/") + siteTag(i) + s("/phototidy.exe ") +
                        QString::number(archiveSize);
    expected.sort();
    compareAndReport("FTP, 2 MB uploads, 10 ms pause per data block", sites, many, one, expected);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::Application app(argc, argv);
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const int sites = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 0;
    if ((!only.isEmpty() && only != s("http") && only != s("ftp")) || (argc > 2 && sites < 1)) {
        std::fprintf(stderr, "usage: bench_concurrent [http|ftp [SITES]]\n");
        return 2;
    }
    if (only != s("ftp"))
        benchHttp(sites ? sites : 500);
    if (only != s("http"))
        benchFtp(sites ? sites : 50);
    std::printf("checks failed: %d\n", failedChecks);
    return failedChecks ? 1 : 0;
}
