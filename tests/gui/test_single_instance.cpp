// One running copy per program folder: real processes of the program on one
// folder, and the ownership class itself.
#include "TempProgramDir.h"
#include "WaitUntil.h"

#include "platform/SingleInstance.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <algorithm>
#include <list>
#include <ostream>

namespace platform {
// Checks that only one copy of the program runs per program folder, both by starting the real
// program as child processes and by driving the SingleInstance class directly in this process.
// Copy starts the program with a given program folder, a private runtime folder and an offscreen
// display, and keeps everything it printed so that show requests can be counted. The process
// fixture gives each test a fresh program folder and runtime folder, and startedUp waits until a
// copy has finished starting. PrintTo lets gtest print an Outcome by its name in failure messages.
void PrintTo(SingleInstance::Outcome outcome, std::ostream* out)
{
    static const char* const names[] = {"Owner", "HandedOver", "Busy"};
    *out << names[int(outcome)];
}
} // namespace platform

namespace {

using Outcome = platform::SingleInstance::Outcome;

// The line an owner prints each time another start asks it to show itself. showRequests counts how
// often it appears.
const QByteArray ShowLine = "asked to show itself";

// Describes every file and folder below root, hidden ones included, as path, size and modification
// time in milliseconds. Two snapshots are equal only if nothing was added, removed, resized or
// touched.
QStringList snapshot(const QString& root)
{
    QStringList entries;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        entries << QStringLiteral("%1 %2 %3").arg(info.filePath()).arg(info.size()).arg(
                       info.lastModified().toMSecsSinceEpoch());
    }
    // Sorting makes the result independent of the order in which the iterator visits entries.
    entries.sort();
    return entries;
}

// A run of the program on one program folder and one private runtime folder,
// keeping all it printed.
class Copy {
public:
    // The process is started at once. Callers then wait with waitForStarted or poll running and
    // finished. POSTRIX_HOME points the program at its folder, XDG_RUNTIME_DIR points it at where
    // its socket goes, and the offscreen platform lets it run without a display.
    Copy(const QString& programDir, const QString& runtimeDir)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("POSTRIX_HOME"), programDir);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process_.setProcessEnvironment(env);
        // Merges standard error into the output, so lines printed there are counted too.
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.start(QStringLiteral(POSTRIX_EXECUTABLE), {});
    }
    // Kills a copy that is still running when the test ends, even after a failed assertion, so no
    // process outlives its test. It waits up to five seconds for the process to end.
    ~Copy()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }

    QProcess& process() { return process_; }
    bool running() const { return process_.state() == QProcess::Running; }
    bool finished() const { return process_.state() == QProcess::NotRunning; }
    // readAll returns only the bytes not read before, so each call appends them to output_ and
    // returns everything printed so far.
    QByteArray output()
    {
        output_ += process_.readAll();
        return output_;
    }
    // Counts ShowLine in the whole output so far. For example, the copy left in the ten-start test
    // reaches 9, one for each copy that handed over.
    int showRequests() { return int(output().count(ShowLine)); }

private:
    QProcess process_;
    QByteArray output_;
};

class SingleInstanceProcesses : public ::testing::Test {
protected:
    TempProgramDir dir;
    QTemporaryDir runtime;  // made with mode 0700, as a session's runtime folder is

    // The default scripts are the last files the start-up writes.
    bool startedUp()
    {
        // Polls for the file for up to 30 seconds.
        return waitUntil([&] { return dir.exists(QStringLiteral("data/EMAIL_DEF_SCRIPT_UPDATE.SCP")); }, 30000);
    }
    QStringList socketsInRuntime() const
    {
        // QDir::System is needed because a socket is not a regular file, so QDir::Files alone
        // would not list it.
        return QDir(runtime.path()).entryList({QStringLiteral("postrix-*")}, QDir::System | QDir::Files);
    }
};

} // namespace

TEST_F(SingleInstanceProcesses, SecondStartEndsAndAsksTheFirstToShowItself)
{
    Copy first(dir.path(), runtime.path());
    ASSERT_TRUE(first.process().waitForStarted(5000));
    ASSERT_TRUE(startedUp());
    QTest::qWait(500);
    EXPECT_EQ(socketsInRuntime().size(), 1);
    // Taken before the second start, so the check below shows that the second copy changed nothing
    // in the folder.
    const QStringList before = snapshot(dir.path());

    Copy second(dir.path(), runtime.path());
    // The second copy must end by itself within 15 seconds, normally and with exit code 0.
    ASSERT_TRUE(second.process().waitForFinished(15000));
    EXPECT_EQ(second.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.process().exitCode(), 0);
    EXPECT_EQ(snapshot(dir.path()), before);

    // On failure, the first copy's output is printed to show what it did receive.
    EXPECT_TRUE(waitUntil([&] { return first.showRequests() == 1; }, 10000)) << first.output().constData();
    EXPECT_TRUE(first.running());
}

TEST_F(SingleInstanceProcesses, TenSimultaneousStartsLeaveOneCopyWithAWindow)
{
    // A std::list builds each Copy in place and never moves it, which matters because its QProcess
    // can be neither copied nor moved.
    std::list<Copy> copies;
    for (int i = 0; i < 10; ++i)
        copies.emplace_back(dir.path(), runtime.path());
    auto countFinished = [&] {
        return int(std::count_if(copies.begin(), copies.end(), [](const Copy& c) { return c.finished(); }));
    };
    // Allows up to two minutes for all ten copies to race. The message reports how many had ended.
    ASSERT_TRUE(waitUntil([&] { return countFinished() >= 9; }, 120000)) << countFinished() << " of 10 ended";
    // Whoever ended did so by handing over; the one left runs its window and
    // heard each of the others.
    QTest::qWait(1000);
    // After a further second, the count must still be exactly nine, so the copy left did not end
    // late.
    ASSERT_EQ(countFinished(), 9);
    for (Copy& copy : copies) {
        if (copy.running()) {
            // The copy left must see one show request from each of the nine others.
            EXPECT_TRUE(waitUntil([&] { return copy.showRequests() == 9; }, 20000)) << copy.output().constData();
            continue;
        }
        EXPECT_EQ(copy.process().error(), QProcess::UnknownError);  // it started and was not killed
        EXPECT_EQ(copy.process().exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(copy.process().exitCode(), 0) << copy.output().constData();
    }
}

TEST_F(SingleInstanceProcesses, TheLockOfAKilledCopyIsTakenOver)
{
    {
        Copy killed(dir.path(), runtime.path());
        ASSERT_TRUE(startedUp());
        // A kill gives the copy no chance to remove its lock file or its socket, which is the
        // state the checks below set up.
        killed.process().kill();
        ASSERT_TRUE(killed.process().waitForFinished(5000));
    }
    ASSERT_TRUE(dir.exists(platform::SingleInstance::lockFileName()));
    ASSERT_EQ(socketsInRuntime().size(), 1);  // its socket is left behind too

    Copy next(dir.path(), runtime.path());
    Copy later(dir.path(), runtime.path());
    // Two new starts race for the stale lock. Whichever ends first has handed over, and the one
    // still running is the owner.
    ASSERT_TRUE(waitUntil([&] { return next.finished() || later.finished(); }, 30000));
    Copy& owner = next.running() ? next : later;
    Copy& other = next.running() ? later : next;
    EXPECT_EQ(other.process().exitCode(), 0);
    EXPECT_TRUE(waitUntil([&] { return owner.showRequests() == 1; }, 20000)) << owner.output().constData();
    EXPECT_TRUE(owner.running());
}

// Two owners in one process stand for two copies: the lock holds against a
// live holder whatever process holds it.
TEST(SingleInstance, ALaterStartHandsOverToTheOwnerOfItsFolderOnly)
{
    TempProgramDir dir;
    TempProgramDir elsewhere;
    QTemporaryDir runtime;
    // Saved so the variable can be restored before the test ends.
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    platform::SingleInstance first(dir.path());
    ASSERT_EQ(first.start(), Outcome::Owner);
    EXPECT_TRUE(QFileInfo::exists(dir.file(platform::SingleInstance::lockFileName())));
    int shown = 0;
    // Counts the show requests delivered to the first owner.
    QObject::connect(&first, &platform::SingleInstance::showRequested, &first, [&] { ++shown; });

    platform::SingleInstance second(dir.path());
    EXPECT_EQ(second.start(), Outcome::HandedOver);
    // The request arrives through the event loop, so the test waits for it instead of checking at
    // once.
    EXPECT_TRUE(waitUntil([&] { return shown == 1; }));

    platform::SingleInstance other(elsewhere.path());
    // A different program folder has its own lock, so it gets an owner of its own while the first
    // one lives.
    EXPECT_EQ(other.start(), Outcome::Owner);

    // An owner that cannot be reached still keeps its folder.
    QTemporaryDir otherRuntime;
    // A runtime folder without the first owner's socket, so the next start cannot reach that
    // owner.
    qputenv("XDG_RUNTIME_DIR", otherRuntime.path().toLocal8Bit());
    platform::SingleInstance unheard(dir.path());
    // The start cannot hand over, yet it does not take the folder either; it reports Busy.
    EXPECT_EQ(unheard.start(300), Outcome::Busy);
    qputenv("XDG_RUNTIME_DIR", oldRuntime);
    // A short wait gives any stray show request time to arrive before checking that the count is
    // still 1.
    QTest::qWait(50);
    EXPECT_EQ(shown, 1);
}

TEST(SingleInstance, TheSocketFolderIsOneNoOtherUserCanEnter)
{
    QTemporaryDir root;
    const QString tmp = root.path() + QStringLiteral("/tmp");
    ASSERT_TRUE(QDir().mkpath(tmp));
    // The expected fallback is a folder below tmp named postrix- followed by the effective user
    // id.
    const QString fallback = tmp + QStringLiteral("/postrix-") + QString::number(geteuid());
    const QString privateDir = root.path() + QStringLiteral("/run");
    const QString openDir = root.path() + QStringLiteral("/open");
    ASSERT_TRUE(QDir().mkdir(privateDir) && QDir().mkdir(openDir));
    // Gives one folder access for its owner only and one access for everyone.
    chmod(QFile::encodeName(privateDir).constData(), 0700);
    chmod(QFile::encodeName(openDir).constData(), 0777);

    using platform::SingleInstance;
    // A private runtime folder that exists is used as it is.
    EXPECT_EQ(SingleInstance::socketFolder(privateDir, tmp), privateDir);
    // Unset, open to others, missing or a link: the program's own folder below
    // the temporary folder.
    for (const QString& runtimeDir : {QString(), openDir, root.path() + QStringLiteral("/missing")}) {
        EXPECT_EQ(SingleInstance::socketFolder(runtimeDir, tmp), fallback) << qPrintable(runtimeDir);
        struct stat info {};
        // lstat checks the fallback folder itself without following a link. After each call it
        // must have mode 0700.
        ASSERT_EQ(lstat(QFile::encodeName(fallback).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
    }
    const QString link = root.path() + QStringLiteral("/link");
    ASSERT_TRUE(QFile::link(privateDir, link));
    // A link to a private folder is still refused, and the fallback is used.
    EXPECT_EQ(SingleInstance::socketFolder(link, tmp), fallback);

    // A fallback folder someone opened to others is not used: no hand-over then.
    chmod(QFile::encodeName(fallback).constData(), 0777);
    // Once the fallback folder is opened to others, socketFolder returns an empty string.
    EXPECT_TRUE(SingleInstance::socketFolder(QString(), tmp).isEmpty());
    QDir(fallback).removeRecursively();
    ASSERT_TRUE(QFile::link(openDir, fallback));
    // The same holds when the fallback is a link to a folder open to everyone.
    EXPECT_TRUE(SingleInstance::socketFolder(QString(), tmp).isEmpty());
}
