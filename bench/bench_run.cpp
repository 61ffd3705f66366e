// bench_run [SITES]: times a whole submission run over SITES (default 500)
// HTTP engines that post to the local test server, one site at a time, then,
// in the same process and against the same server, the same requests made by
// a bare libcurl loop. Prints both times, their ratio and the run's cost per
// site beyond the bare request. Exits non-zero when the run did not book every
// row or did not send what the bare loop sends.
#include "RunBench.h"
#include "ServerLogs.h"
#include "ServerProcess.h"
#include "bare_http.h"

#include "platform/Application.h"
#include "platform/TextFile.h"

#include <QTemporaryDir>

#include <cstdio>

namespace {

QString s(const char* text) {
    return QString::fromUtf8(text);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::Application app(argc, argv);
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 500;
    if (count < 1) {
        std::fprintf(stderr, "usage: bench_run [SITES]\n");
        return 2;
    }

    QTemporaryDir logDir;
    const QString log = logDir.filePath(s("requests.log"));
    ServerProcess server;
    if (!server.start(s("http_server.py"), {log})) {
        std::fprintf(stderr, "test server: %s\n", qPrintable(server.error()));
        return 1;
    }
    const QString url = s("http://127.0.0.1:%1/ok").arg(server.port());
    const QString script = s("name=%APPNAME% version=%APPVERSION%\r\nsize=%APPSIZE32%&desc=%APPSHORTDESC%");

    bench::RunBench bench("MZ", s("HTTPTimeOut=60\r\nSitesAtOnce=1\r\n"));
    for (int i = 0; i < count; ++i)
        bench.addEngine(s("Site %1").arg(i, 4, 10, QLatin1Char('0')),
                        s("USE_HTTP_POST=1\r\nHTTP_NEW_SCRIPT_URL=") + url + s("\r\n"), s("HTTP_NEW.scp"), script);
    if (!bench.start()) {
        std::fprintf(stderr, "%s\n", qPrintable(bench.error()));
        return 1;
    }
    const qint64 runMs = bench.run();

    int failedChecks = 0;
    const auto check = [&failedChecks](bool ok, const QString& what) {
        if (!ok) {
            std::fprintf(stderr, "CHECK FAILED: %s\n", qPrintable(what));
            ++failedChecks;
        }
    };
    check(bench.succeeded() == count,
          s("the run posted %1 of %2 sites (%3 failed)").arg(bench.succeeded()).arg(count).arg(bench.failed()));
    check(bench.rowsNotBooked() == 0, s("%1 rows not booked as \"Update\"").arg(bench.rowsNotBooked()));
    check(bench.errorsShown().isEmpty(), s("the run showed: ") + bench.errorsShown().join(s("; ")));
    const QList<bench::Served> runRequests = bench::httpRequests(log);

    // The body the run sent, for the bare loop.
    QString body = script;
    body.replace(s("%APPNAME%"), s("PhotoTidy"))
        .replace(s("%APPVERSION%"), s("2.1"))
        .replace(s("%APPSIZE32%"), s("123456"))
        .replace(s("%APPSHORTDESC%"), s("Tidies photo folders"))
        .replace(QLatin1Char(' '), s("%20"));
    int failures = 0;
    const qint64 bareMs = bench::postBareHttp(url, platform::text::toCp1252(body), count, &failures);
    check(failures == 0, s("the bare loop had %1 failed requests").arg(failures));
    const QList<bench::Served> bareRequests = bench::httpRequests(log).mid(runRequests.size());
    check(runRequests.size() == count, s("the run sent %1 requests for %2 sites").arg(runRequests.size()).arg(count));
    const QString differs =
        bench::difference(bench::sortedWhat(runRequests), bench::sortedWhat(bareRequests), s("run"), s("bare loop"));
    check(differs.isEmpty(), s("the run and the bare loop sent different requests: ") + differs);

    std::printf("sites:                  %d\n", count);
    std::printf("submission run:         %lld ms\n", static_cast<long long>(runMs));
    std::printf("bare libcurl loop:      %lld ms\n", static_cast<long long>(bareMs));
    std::printf("ratio run / bare:       %.2f\n", bareMs > 0 ? double(runMs) / double(bareMs) : 0.0);
    std::printf("run cost beyond bare:   %.2f ms per site\n", double(runMs - bareMs) / count);
    std::printf("checks failed:          %d\n", failedChecks);
    return failedChecks ? 1 : 0;
}
