// The report browser on a real reports folder: its two levels, opening a
// run's summary page and the two kinds of deletion.
#include "TempProgramDir.h"

#include "platform/ScriptedDialogs.h"
#include "reports/TReportsListFrm.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

using Answer = platform::Dialogs::Answer;

// The one message text for having nothing to browse: the tests expect it, after a beep, both when
// Go finds no runs in an application and when ShowReports finds no application folder.
const QString NoReports = QStringLiteral("No Reports Found");

// Two applications with runs, one application folder without any, and files
// where only folders belong.
void writeTree(const TempProgramDir& home) {
    // AppA gets two runs whose names sort in date order and AppB gets one; notes.txt sits beside
    // AppA's runs and stray.htm beside the application folders, and neither may appear as an entry
    // in the list.
    for (const char* file :
         {"reports/AppA/2024-01-01-10-00-00-100/MainReport.htm",
          "reports/AppA/2024-01-01-10-00-00-100/FileMeadow _HTTP.htm",
          "reports/AppA/2024-01-02-10-00-00-200/MainReport.htm", "reports/AppB/2024-02-02-11-11-11-11/MainReport.htm",
          "reports/AppB/2024-02-02-11-11-11-11/LogReport.htm", "reports/AppA/notes.txt", "reports/stray.htm"})
        home.write(QString::fromLatin1(file), "<html></html>");
    // Empty gets no file, so write cannot create it; mkpath makes it the application folder
    // without runs.
    QDir().mkpath(home.path() + QStringLiteral("reports/Empty"));
}

// Takes any QDialog so it serves both the Browser's own form and the form handed to onModal;
// yields an empty list when no list widget named RepListBox exists.
QStringList linesOf(const QDialog& form) {
    QStringList result;
    if (const auto* list = form.findChild<QListWidget*>(QStringLiteral("RepListBox")))
        for (int i = 0; i < list->count(); ++i)
            result << list->item(i)->text();
    return result;
}

// Sorted by name and leaving out files, so a folder that keeps only files counts as having no
// subfolders.
QStringList subfoldersOf(const QString& path) {
    return QDir(path).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

// The dialog as the user sees it, driven by clicks.
struct Browser {
    // The form is shown so that mouse clicks reach its widgets and later isVisible checks can tell
    // that it closed.
    explicit Browser(const QString& reportsDir) : form(reportsDir, dialogs) {
        form.show();
        list = form.findChild<QListWidget*>(QStringLiteral("RepListBox"));
    }
    // Buttons are found by object name on each call, so the tests use the names UpBtn, GoBtn and
    // DeleteBtn that the form gives them.
    QPushButton* button(const char* name) { return form.findChild<QPushButton*>(QString::fromLatin1(name)); }
    void click(const char* name) { QTest::mouseClick(button(name), Qt::LeftButton); }
    QStringList lines() const { return linesOf(form); }
    // An empty string stands for no current item.
    QString selected() const { return list->currentItem() ? list->currentItem()->text() : QString(); }
    // A name not in the list makes value(0) a null pointer, which clears the current item.
    void select(const QString& name) { list->setCurrentItem(list->findItems(name, Qt::MatchExactly).value(0)); }
    void doubleClick(const QString& name) {
        QListWidgetItem* item = list->findItems(name, Qt::MatchExactly).value(0);
        // An ASSERT inside this void helper returns from the helper only; the calling test carries
        // on.
        ASSERT_TRUE(item);
        // Clicks go to the viewport, where the list view takes mouse input, at the centre of the
        // item's rectangle.
        const QPoint at = list->visualItemRect(item).center();
        // A double click follows a first click on the same spot.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }

    // Declared before form so it is built first: members are initialised in declaration order, and
    // the form's constructor receives it.
    platform::ScriptedDialogs dialogs;
    TReportsListFrm form;
    QListWidget* list = nullptr;
};

// The application level lists folders only, sorted by name, with Empty included; RunsOfA leaves
// out notes.txt for the same reason.
const QStringList Apps = {QStringLiteral("AppA"), QStringLiteral("AppB"), QStringLiteral("Empty")};
const QStringList RunsOfA = {QStringLiteral("2024-01-01-10-00-00-100"), QStringLiteral("2024-01-02-10-00-00-200")};

} // namespace

TEST(ReportBrowser, GoesFromApplicationsToRunsAndOpensTheChosenSummary) {
    TempProgramDir home;
    writeTree(home);
    const QString reports = home.path() + QStringLiteral("reports/");
    // On opening, the first application is selected and Up is disabled, since there is no level
    // above.
    Browser b(reports);
    EXPECT_EQ(b.form.windowTitle(), QStringLiteral("Submission Reports"));
    EXPECT_EQ(b.lines(), Apps);
    EXPECT_EQ(b.selected(), QStringLiteral("AppA"));
    EXPECT_FALSE(b.button("UpBtn")->isEnabled());

    // Go enters the selected application and selects its first run; Up becomes usable.
    b.click("GoBtn");
    EXPECT_TRUE(b.form.AtRunLevel());
    EXPECT_EQ(b.lines(), RunsOfA);
    EXPECT_EQ(b.selected(), RunsOfA[0]);
    EXPECT_TRUE(b.button("UpBtn")->isEnabled());

    b.click("UpBtn");
    EXPECT_FALSE(b.form.AtRunLevel());
    EXPECT_EQ(b.lines(), Apps);
    EXPECT_FALSE(b.button("UpBtn")->isEnabled());

    b.doubleClick(QStringLiteral("AppA"));
    b.doubleClick(RunsOfA[1]);
    EXPECT_EQ(b.dialogs.kinds(), QStringList({QStringLiteral("openUrl")}));
    EXPECT_EQ(b.dialogs.calls.value(0).text, QStringLiteral("file://") + reports + QStringLiteral("AppA/") +
                                                 RunsOfA[1] + QStringLiteral("/MainReport.htm"));
    EXPECT_EQ(b.form.result(), QDialog::Accepted);
    EXPECT_FALSE(b.form.isVisible());
}

TEST(ReportBrowser, ApplicationWithoutRunsStaysAtApplicationLevel) {
    TempProgramDir home;
    writeTree(home);
    Browser b(home.path() + QStringLiteral("reports/"));
    b.select(QStringLiteral("Empty"));
    b.click("GoBtn");
    // The level does not change; the list and the selection are back at AppA.
    ASSERT_EQ(b.dialogs.kinds(), QStringList({QStringLiteral("message")}));
    EXPECT_EQ(b.dialogs.calls[0].text, NoReports);
    EXPECT_TRUE(b.dialogs.calls[0].beepBefore);
    EXPECT_FALSE(b.form.AtRunLevel());
    EXPECT_EQ(b.lines(), Apps);
    EXPECT_EQ(b.selected(), QStringLiteral("AppA"));
    EXPECT_TRUE(b.button("UpBtn")->isEnabled());
}

TEST(ReportBrowser, BrowserThatCannotStartLeavesTheDialogOpen) {
    TempProgramDir home;
    writeTree(home);
    Browser b(home.path() + QStringLiteral("reports/"));
    // With the browser failing, the first Go still enters AppA and the second tries to open the
    // selected run: the openUrl call is recorded, then an exception message, and the dialog stays
    // open at run level.
    b.dialogs.browserFails = true;
    b.click("GoBtn");
    b.click("GoBtn");
    EXPECT_EQ(b.dialogs.kinds(), QStringList({QStringLiteral("openUrl"), QStringLiteral("exception")}));
    EXPECT_EQ(b.dialogs.calls.value(1).text, QStringLiteral("Couldn't launch default browser"));
    EXPECT_TRUE(b.form.isVisible());
    EXPECT_TRUE(b.form.AtRunLevel());
}

TEST(ReportBrowser, DeletingRunsDownToTheLastReturnsToApplications) {
    TempProgramDir home;
    writeTree(home);
    Browser b(home.path() + QStringLiteral("reports/"));
    b.click("GoBtn");

    // Each Delete takes one queued answer; No leaves the runs untouched.
    b.dialogs.answers.enqueue(Answer::No);
    b.click("DeleteBtn");
    EXPECT_EQ(b.lines(), RunsOfA);

    b.dialogs.answers.enqueue(Answer::Yes);
    b.click("DeleteBtn");
    EXPECT_FALSE(home.exists(QStringLiteral("reports/AppA/") + RunsOfA[0]));
    // After a deletion the remaining run becomes the selection.
    EXPECT_EQ(b.lines(), QStringList({RunsOfA[1]}));
    EXPECT_EQ(b.selected(), RunsOfA[1]);
    EXPECT_TRUE(b.form.AtRunLevel());

    b.dialogs.answers.enqueue(Answer::Yes);
    b.click("DeleteBtn");
    EXPECT_FALSE(home.exists(QStringLiteral("reports/AppA/") + RunsOfA[1]));
    // Deleting the last run returns to the application level with Up disabled.
    EXPECT_FALSE(b.form.AtRunLevel());
    EXPECT_FALSE(b.button("UpBtn")->isEnabled());
    EXPECT_EQ(b.lines(), Apps); // AppA stays, even without runs

    // All three prompts, the refused one included, used the same text after a beep.
    for (const auto& call : b.dialogs.calls) {
        EXPECT_EQ(call.text, QStringLiteral("Delete the selected report?"));
        EXPECT_TRUE(call.beepBefore);
    }

    // Cleared so that texts() holds only what the next Go shows, since AppA now has no runs.
    b.dialogs.clear();
    b.click("GoBtn");
    EXPECT_EQ(b.dialogs.texts(), QStringList({NoReports}));
}

TEST(ReportBrowser, DeletingApplications) {
    TempProgramDir home;
    writeTree(home);
    Browser b(home.path() + QStringLiteral("reports/"));

    b.select(QStringLiteral("AppB"));
    // Deleting an application asks a different question, asked twice here: once refused and once
    // confirmed.
    b.dialogs.answers.enqueue(Answer::No);
    b.click("DeleteBtn");
    EXPECT_EQ(b.lines(), Apps);

    b.select(QStringLiteral("AppB"));
    b.dialogs.answers.enqueue(Answer::Yes);
    b.click("DeleteBtn");
    EXPECT_EQ(b.dialogs.texts(), QStringList(2, QStringLiteral("Delete all reports for selected site?")));
    EXPECT_FALSE(home.exists(QStringLiteral("reports/AppB")));
    // AppA keeps a file of its own beside its runs: the runs go, the folder stays.
    b.select(QStringLiteral("AppA"));
    b.dialogs.answers.enqueue(Answer::Yes);
    b.click("DeleteBtn");
    // Only subfolders are removed, so a file of the application's own keeps its folder, which
    // stays listed and selected.
    EXPECT_TRUE(home.exists(QStringLiteral("reports/AppA/notes.txt")));
    EXPECT_TRUE(subfoldersOf(home.path() + QStringLiteral("reports/AppA")).isEmpty());
    EXPECT_EQ(b.lines(), QStringList({QStringLiteral("AppA"), QStringLiteral("Empty")}));
    EXPECT_EQ(b.selected(), QStringLiteral("AppA"));
    // The file at the top level is not touched by deleting applications.
    EXPECT_TRUE(home.exists(QStringLiteral("reports/stray.htm")));

    // Without notes.txt, deleting AppA removes its folder; the two passes delete whatever is
    // selected each time until no application folder remains, and the dialog then closes as
    // rejected.
    QFile::remove(home.path() + QStringLiteral("reports/AppA/notes.txt"));
    for (int i = 0; i < 2; ++i) {
        b.dialogs.answers.enqueue(Answer::Yes);
        b.click("DeleteBtn");
    }
    EXPECT_TRUE(subfoldersOf(home.path() + QStringLiteral("reports")).isEmpty());
    EXPECT_EQ(b.form.result(), QDialog::Rejected);
    EXPECT_FALSE(b.form.isVisible());
}

TEST(ReportBrowser, MenuCommandShowsTheDialogOnlyWhenThereIsAnApplicationFolder) {
    TempProgramDir home;
    const QString reports = home.path() + QStringLiteral("reports/");
    home.write(QStringLiteral("reports/stray.htm"), "x");

    platform::ScriptedDialogs dialogs;
    // With only a file under reports there is no application folder, so the message is shown and
    // no dialog is opened.
    TReportsListFrm::ShowReports(reports, dialogs, nullptr);
    ASSERT_EQ(dialogs.kinds(), QStringList({QStringLiteral("message")}));
    EXPECT_EQ(dialogs.calls[0].text, NoReports);
    EXPECT_TRUE(dialogs.calls[0].beepBefore);

    writeTree(home);
    dialogs.clear();
    QStringList shown;
    // Stands in for the modal loop: it records what the list held and returns at once as rejected,
    // so the test does not wait for a user.
    dialogs.onModal = [&](QDialog& form) {
        shown = linesOf(form);
        return int(QDialog::Rejected);
    };
    TReportsListFrm::ShowReports(reports, dialogs, nullptr);
    EXPECT_EQ(dialogs.kinds(), QStringList({QStringLiteral("modal")}));
    EXPECT_EQ(shown, Apps);
}

// Links in the reports tree are deleted as links: what they point to, which
// may be any folder of the user's, keeps every file.
TEST(ReportBrowser, DeletingRemovesLinksAndNeverWhatTheyPointTo) {
    TempProgramDir home;
    writeTree(home);
    const char* const kept[] = {"outside/app/2024-05-05-05-05-05-05/MainReport.htm", "outside/run/MainReport.htm",
                                "outside/inner/keep.txt", "outside/file.txt"};
    for (const char* file : kept)
        home.write(QString::fromLatin1(file), "keep");
    const auto link = [&](const char* target, const char* name) {
        // QFile::link makes a symbolic link here; the ASSERT inside the lambda ends only the
        // lambda, not the test.
        ASSERT_TRUE(QFile::link(home.file(QString::fromLatin1(target)), home.file(QString::fromLatin1(name)))) << name;
    };
    // Four links, each pointing outside reports: an application folder, a run, and a folder and a
    // file inside a real run.
    link("outside/app", "reports/Linked App");
    link("outside/run", "reports/AppA/2024-01-03-10-00-00-300");
    link("outside/inner", "reports/AppA/2024-01-01-10-00-00-100/inner");
    link("outside/file.txt", "reports/AppA/2024-01-01-10-00-00-100/file.txt");
    Browser b(home.path() + QStringLiteral("reports/"));

    // A run folder holding links, then a run that is a link.
    b.click("GoBtn");
    // AppA now lists three runs, the linked one included, with the real first run selected.
    ASSERT_EQ(b.lines().size(), 3);
    b.dialogs.answers.enqueue(Answer::Yes);
    // Deletes the selected first run, which holds the inner and file.txt links.
    b.click("DeleteBtn");
    b.select(QStringLiteral("2024-01-03-10-00-00-300"));
    b.dialogs.answers.enqueue(Answer::Yes);
    b.click("DeleteBtn");
    EXPECT_EQ(b.lines(), QStringList({RunsOfA[1]}));
    EXPECT_FALSE(QFileInfo::exists(home.file(QStringLiteral("reports/AppA/") + RunsOfA[0])));
    // Checked with isSymbolicLink because exists follows the link to its target, which must still
    // be there.
    EXPECT_FALSE(QFileInfo(home.file(QStringLiteral("reports/AppA/2024-01-03-10-00-00-300"))).isSymbolicLink());

    // An application folder that is a link.
    b.click("UpBtn");
    // The linked application is listed like a real folder.
    b.select(QStringLiteral("Linked App"));
    b.dialogs.answers.enqueue(Answer::Yes);
    b.click("DeleteBtn");
    EXPECT_FALSE(QFileInfo(home.file(QStringLiteral("reports/Linked App"))).isSymbolicLink());
    EXPECT_FALSE(b.lines().contains(QStringLiteral("Linked App")));

    // Every file the links pointed at still holds its content.
    for (const char* file : kept)
        EXPECT_EQ(home.read(QString::fromLatin1(file)), QByteArray("keep")) << file;
}
