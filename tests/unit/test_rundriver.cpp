// The run driver without a window: the checks that refuse a run, the save
// prompts, and the walk over the rows with the FTP retries and the booking,
// against plain stand-ins for the grid, the paths and the page.
#include "TempProgramDir.h"

#include "engines/EngineFiles.h"
#include "engines/ExpanderSource.h"
#include "model/PageLinks.h"
#include "model/Workspace.h"
#include "platform/Clock.h"
#include "platform/ScriptedDialogs.h"
#include "reports/TReportsFrm.h"
#include "platform/HttpClient.h"
#include "run/RunDriver.h"
#include "run/RunHost.h"
#include "run/SiteRun.h"
#include "selection/SiteSelection.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QTimer>

#include <functional>

using Answer = platform::Dialogs::Answer;

// Readable failures.
void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

// Turns a UTF-8 literal into a QString, so that the names, cells and expected texts below can be
// written as plain string literals.
QString s(const char* text) {
    return QString::fromUtf8(text);
}

// The page controls by object name, and the engine the Site Builder shows.
class Fields final : public ExpanderSource {
public:
    // Page controls keyed by object name. appField, controlText and Host::fieldText all read this
    // one map, so a test that changes one entry changes every view of the page at once.
    QMap<QString, QString> controls;
    // Set by the engineRequested handler in SetUp, so it names the site whose engine was loaded
    // last. The ftpResult lambda in EachBookedRowIsSavedBeforeTheNextSiteIsSent reads it to tell
    // which site is uploading.
    QString engine;

    QString companyField(CompanyField) const override { return {}; }
    // Only Name, Platform and Status map to controls ("AppName", "platforms" and "status"). Every
    // other field reads as empty.
    QString appField(AppField field) const override {
        switch (field) {
        case AppField::Name: return controls.value(s("AppName"));
        case AppField::Platform: return controls.value(s("platforms"));
        case AppField::Status: return controls.value(s("status"));
        default: return {};
        }
    }
    QString engineSiteName() const override { return engine; }
    ByteFormat engineByteFormat() const override { return ByteFormat::Bytes; }
    bool engineUsesCategory(int) const override { return false; }
    QStringList engineCategoryLines(int) const override { return {}; }
    QString fieldTranslation(Translation) const override { return {}; }
    QString selectedCategoryLabel(int) const override { return {}; }
    QString controlText(const QString& objectName) const override { return controls.value(objectName); }
};

// The grid of sites. The driver reads and writes rows through cell and setCell, and calls keeps
// the order of the row selections, tallies and saves for the tests to compare.
class Grid final : public SiteGridRows {
public:
    QList<selection::SiteRow> rows;
    // Set to false, the tally refuses, so the run stops right after it. The tests use this to
    // watch the checks and prompts that come before posting without sending anything.
    bool tallyAccepted = true;
    QStringList calls;

    int rowCount() const override { return int(rows.size()); }
    QString cell(int row, int column) const override { return rows[row].cell(column); }
    void setCell(int row, int column, const QString& text) override { rows[row].setCell(column, text); }
    void selectRow(int row) override { calls << s("select ") + QString::number(row); }
    // Records "tally verified" or "tally" according to the verify flag. The profile test expects
    // the verified form once every check has passed.
    bool CountSitesToPost(bool verify) override {
        calls << (verify ? s("tally verified") : s("tally"));
        return tallyAccepted;
    }
    // Copies the rows into saved, which is what a selection file would hold at this moment.
    // Uploads that run later can read that copy.
    void SaveSiteSelection() override {
        calls << s("save selection");
        saved = rows;
    }
    QList<selection::SiteRow> saved; // the rows as last saved
};

// Records which neighbouring forms the driver asks for: the settings dialog, the three saves and
// the long-description wrap.
class Neighbours final : public RunNeighbours {
public:
    QStringList calls;
    // False makes editSettings act as Cancel in the Settings dialog, which
    // MissingMailSettingsAndTheSavePromptsComeFirst relies on to keep the run from starting.
    bool settingsAccepted = false;

    bool editSettings() override {
        calls << s("settings");
        return settingsAccepted;
    }
    void SaveApp() override { calls << s("save app"); }
    void SaveCompany() override { calls << s("save company"); }
    void SaveEngine() override { calls << s("save engine"); }
    void wrapLongDescription() override { calls << s("wrap"); }
};

// Each FTP attempt fails until ftpFailures is used up, or as ftpResult
// says when set; HTTP always succeeds.
class Paths final : public RunPaths {
public:
    // Counts down once per FTP attempt. An attempt succeeds when the value before the decrement is
    // 0 or less. With 3, the first three attempts fail, and the fourth sees 0 and succeeds, as
    // does every later one.
    int ftpFailures = 0;
    // When set, this decides each FTP attempt on its own, and ftpFailures is then left untouched.
    std::function<bool()> ftpResult;
    QStringList calls;
    // sharedHost dereferences this pointer without a check, so SetUp must set it before any run.
    RunHost* host = nullptr;

    void setMailSetup(const QString& server, const QString&, const QString&) override {
        calls << s("mail setup ") + server;
    }
    // Gives each site its own OneSite, which records into this object's calls.
    std::unique_ptr<SitePaths> pathsFor(SiteRun&, const SiteSteps& steps) override;
    RunHost& sharedHost() override { return *host; }
};

class OneSite final : public SitePaths {
public:
    // isNew picks whether the HTTP step is recorded as "http new" or "http update".
    OneSite(Paths& paths, bool isNew) : paths_(paths), isNew_(isNew) {}

    QCoro::Task<bool> SubmitByFtp() override {
        paths_.calls << s("ftp");
        if (paths_.ftpResult)
            co_return paths_.ftpResult();
        // Post-decrement: the comparison uses the old value. For example, 1 gives false and leaves
        // 0, and 0 gives true and leaves -1.
        co_return paths_.ftpFailures-- <= 0;
    }
    QCoro::Task<> ftpLogOff() override {
        paths_.calls << s("ftp log off");
        co_return;
    }
    QCoro::Task<bool> SubmitByHttp() override {
        paths_.calls << (isNew_ ? s("http new") : s("http update"));
        co_return true;
    }
    QCoro::Task<bool> SubmitByEmail(bool) override {
        paths_.calls << s("email");
        co_return true;
    }
    void stopForSkip() override {}
    void stopForCancel() override {}
    QStringList servers() const override { return {}; }

private:
    Paths& paths_;
    bool isNew_;
};

// Defined after OneSite because make_unique needs the complete type. steps.isNew passes the site's
// New or Update state on to the HTTP label.
std::unique_ptr<SitePaths> Paths::pathsFor(SiteRun&, const SiteSteps& steps) {
    return std::make_unique<OneSite>(*this, steps.isNew);
}

// Records what the run shows: the log lines, each count of processed sites, and each switch of the
// run controls.
class View final : public RunView {
public:
    QStringList log;
    QList<int> processed;
    QList<bool> controls;

    void clearLists() override { log.clear(); }
    void clearFtpList() override {}
    // Receives true when a run starts and false when it ends. The posting test expects exactly
    // that pair.
    void showRunControls(bool running) override { controls << running; }
    void showSite(const QString&) override {}
    void setStatusesIdle() override {}
    void lightOnly(RunLamp) override {}
    void allLampsOff() override {}
    // Receives the running count of processed sites. Rows that are not posted or not sent add
    // nothing.
    void siteProcessed(int count) override { processed << count; }
    void AddLogLine(const QString& text) override { log << text; }
    QStringList logLines() const override { return log; }
    QStringList ftpLines() const override { return {}; }
    QStringList httpResponse() const override { return {}; }
};

// What the run's sites take from the page: here the model's folders and
// fields, and the view's log.
class Host final : public RunHost {
public:
    // Lets each site of the run reach the page. Folders and clock come from the model, control
    // texts from fields, log lines go to the view, and skip, cancel, the current row and the
    // reports come from the driver.
    Host(Workspace& model, Fields& fields, View& view, TRunDriver& driver)
        : model_(model), fields_(fields), view_(view), driver_(driver) {}

    platform::HttpClient& httpClient() override { return http_; }
    QTimer& httpTimer() override { return timer_; }
    platform::Dialogs& dialogs() override { return model_.dialogs(); }
    platform::Clock& clock() override { return model_.clock(); }
    QString programDir() const override { return model_.programDir(); }
    QString filesDir() const override { return model_.GWide.FilesDir; }
    QString fieldText(const QString& objectName) const override { return fields_.controls.value(objectName); }
    TEngBuild& engines() override { return *model_.GWide.EngBuild; }
    // Forwards to the driver's reports, so the succeeded and failed counts the sites record are
    // the ones the tests read through driver.reports().
    TReportsFrm& reports() override { return driver_.reports(); }
    void AddLogLine(const QString& text) override { view_.AddLogLine(text); }
    void AddFtpLine(const QString&) override {}
    QStringList ftpLines() const override { return {}; }
    bool SkipRequested() const override { return driver_.SkipRequested(); }
    bool CancelRequested() const override { return driver_.CancelRequested(); }
    // Comes from the model's engine name, which is the site the engineRequested handler loaded
    // last.
    QString currentSiteName() const override { return model_.engineName(); }
    int CurrentRow() const override { return driver_.CurrentRow(); }
    QString rowSite(int) const override { return {}; }
    void setHttpStatus(const QString&) override {}
    void setMailStatus(const QString&) override {}
    void setFtpStatus(const QString&) override {}
    void setHttpBytes(const QString&) override {}
    void setMailProgress(int) override {}
    QStringList& xfer() override { return xfer_; }

private:
    Workspace& model_;
    Fields& fields_;
    View& view_;
    TRunDriver& driver_;
    // The client, timer and transfer list are owned here and live as long as the fixture.
    platform::HttpClient http_;
    QTimer timer_;
    QStringList xfer_;
};

class RunDriverTest : public ::testing::Test {
protected:
    TempProgramDir dir;
    platform::ScriptedDialogs dialogs;
    // Fixed time. Each expected Last Post date below is the short form of this date.
    platform::FixedClock clock{QDateTime(QDate(2026, 12, 11), QTime(9, 5, 3))};
    Workspace model{dialogs, clock, dir.path()};
    Fields fields;
    Grid grid;
    Neighbours neighbours;
    Paths paths;
    View view;
    TRunDriver driver{model, grid, neighbours, paths, view};
    Host host{model, fields, view, driver};

    void SetUp() override {
        paths.host = &host;
        model.setExpanderSource(&fields);
        // Initialize must succeed before the settings are filled and before engineRequested is
        // used, because the handler goes through GWide.EngBuild.
        ASSERT_TRUE(model.Initialize());
        // Name, address and server are all set, so the mail-settings check passes.
        // MissingMailSettings clears NAME to trip it.
        model.Settings.SMTP = s("mail.example");
        model.Settings.EMAIL = s("me@example.com");
        model.Settings.NAME = s("Me");
        // The file that "localpath" points to. The profile test reuses it as an attachment that
        // exists.
        dir.write(s("files/tool.zip"), "zip");
        fields.controls = {{s("AppName"), s("Tool")},       {s("char8name"), s("tool")},
                           {s("platforms"), s("Windows 95")}, {s("diststatus"), s("Author")},
                           {s("status"), s("Shareware")},     {s("localpath"), dir.file(s("files/tool.zip"))}};
        // The Site Builder loads what it is asked for: every engine uses FTP and HTTP.
        QObject::connect(&model, &Workspace::engineRequested, &model, [this](const QString& site) {
            // Clears the engine before filling it, so that no value from the site loaded before
            // stays. Each engine then uses both FTP upload and HTTP post.
            SiteEngine& engine = model.GWide.EngBuild->Engine;
            engine.clear();
            engine.siteName = site;
            engine.useFtpUpload = true;
            engine.useHttpPost = true;
            engine.httpNewScriptUrl = engine.httpUpdateScriptUrl = s("http://127.0.0.1/add");
            fields.engine = site;
        });
    }

    // A row of the type "All 16-32", which the compatibility rule accepts for any platform and
    // status. It is New with an Unknown Last Post and is posted unless post is "N".
    selection::SiteRow row(const char* site, const char* post = "Y") const {
        selection::SiteRow r;
        r.site = s(site);
        r.type = s("All 16-32");
        r.submit = s("New");
        r.lastPost = s("Unknown");
        r.post = s(post);
        return r;
    }
};

TEST_F(RunDriverTest, EachProfileCheckRefusesTheRunWithItsText) {
    struct Case {
        const char* control;
        const char* value;
        const char* refusal;
    };
    const Case cases[] = {
        {"AppName", "", "You have not selected an app to submit."},
        {"char8name", "", "The 8 Character Filename for this app is blank."},
        {"platforms", "", "You have not selected the platform for this application"},
        {"diststatus", "", "You have not selected the distribution for this application"},
        {"status", "", "You have not selected the status for this application"},
        {"localpath", "", "You have selected an invalid local path for this application's file."},
        {"localpath", "/no/such/file.zip", "You have selected an invalid local path for this application's file."},
        {"IcoFileEdit", "/no/such.ico", "You have selected an invalid path for the Ico file."},
        {"GifFileEdit", "/no/such.gif", "You have selected an invalid path for the Gif file."},
        {"ScreenShotEdit", "/no/such.png", "You have selected an invalid path for the Screen Shot file."},
        {"OtherFileEdit", "/no/such.txt", "You have selected an invalid path for the \"Other\" file."},
    };
    // Each case starts again from the good profile, so exactly one control is wrong at a time, and
    // each refusal is the one for that control.
    const QMap<QString, QString> good = fields.controls;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        fields.controls = good;
        fields.controls[s(c.control)] = s(c.value);
        // Both logs are cleared so that the asserts see only this case's dialog and tally.
        dialogs.clear();
        grid.calls.clear();
        driver.Submit();
        ASSERT_EQ(dialogs.calls.size(), 1);
        EXPECT_EQ(dialogs.calls[0].kind, s("message"));
        EXPECT_EQ(dialogs.calls[0].text, s(c.refusal));
        EXPECT_TRUE(dialogs.calls[0].beepBefore);
        EXPECT_TRUE(grid.calls.isEmpty()) << "no tally after a refusal";
        EXPECT_FALSE(model.Posting);
    }

    // An attachment that exists passes, as does an empty one.
    fields.controls = good;
    fields.controls[s("IcoFileEdit")] = dir.file(s("files/tool.zip"));
    grid.tallyAccepted = false;
    dialogs.clear();
    driver.Submit();
    EXPECT_TRUE(dialogs.calls.isEmpty());
    EXPECT_EQ(grid.calls, QStringList{s("tally verified")});
}

TEST_F(RunDriverTest, MissingMailSettingsAndTheSavePromptsComeFirst) {
    // With NAME empty the driver opens Settings. Neighbours answers as Cancel, so nothing reaches
    // the paths, not even the mail setup.
    model.Settings.NAME.clear();
    driver.Submit();
    EXPECT_EQ(neighbours.calls, QStringList{s("settings")});
    EXPECT_TRUE(paths.calls.isEmpty()) << "Cancel in the Settings dialog leaves the run unstarted";

    model.Settings.NAME = s("Me");
    // All three flags false give three save prompts in the order app, company, engine. The app
    // prompt uses the name from the "AppName" control.
    model.AppSaved = model.CompanySaved = model.EngineSaved = false;
    neighbours.calls.clear();
    grid.tallyAccepted = false;
    // Yes saves the app, No skips the company, and Cancel at the engine prompt refuses the run, so
    // only "save app" is recorded and no tally follows.
    dialogs.answers << Answer::Yes << Answer::No << Answer::Cancel;
    driver.Submit();
    EXPECT_EQ(dialogs.texts(), (QStringList{s("Would you like to save Tool?"), s("Would you like to save Changed Company Info?"),
                                            s("Would you like to save Added/Changed Engine Info?")}));
    EXPECT_EQ(neighbours.calls, QStringList{s("save app")});
    EXPECT_TRUE(grid.calls.isEmpty()) << "Cancel at a save prompt refuses the run";
}

TEST_F(RunDriverTest, RowsArePostedWithFtpRetriesAndBookedWhenAllSucceeded) {
    model.Settings.FTPRetries = 2;
    grid.rows = {row("Alpha"), row("Beta", "N"), row("Gamma")};
    // FTPRetries 2 allows three attempts in all. Alpha's three attempts use up the count of 3 and
    // fail. Gamma's first attempt sees 0 and succeeds.
    paths.ftpFailures = 3; // Alpha: three failures use up the retries; Gamma: the first attempt succeeds
    driver.Submit();

    // The mail server is set up once per run. Each posted site then has its FTP attempts, a log
    // off and its HTTP post; the HTTP post still happens after Alpha's FTP failed. Beta, marked
    // "N", is absent.
    EXPECT_EQ(paths.calls, (QStringList{s("mail setup mail.example"), s("ftp"), s("ftp"), s("ftp"), s("ftp log off"),
                                        s("http new"), s("ftp"), s("ftp log off"), s("http new")}));
    EXPECT_EQ(neighbours.calls, QStringList{s("wrap")});
    // Alpha failed its upload: not booked. Beta was not to be posted. Gamma is booked.
    EXPECT_EQ(grid.rows[0].submit, s("New"));
    EXPECT_EQ(grid.rows[0].lastPost, s("Unknown"));
    EXPECT_EQ(grid.rows[1].lastPost, s("Unknown"));
    // Booking turns New into Update and sets Last Post to the clock's date. Only Gamma is booked,
    // because Alpha failed.
    EXPECT_EQ(grid.rows[2].submit, s("Update"));
    EXPECT_EQ(grid.rows[2].lastPost, platform::shortDate(QDate(2026, 12, 11)));
    // Alpha and Gamma are counted as processed, 1 then 2. Beta is not.
    EXPECT_EQ(view.processed, (QList<int>{1, 2}));
    EXPECT_EQ(view.controls, (QList<bool>{true, false}));
    EXPECT_EQ(grid.calls.last(), s("save selection"));
    EXPECT_FALSE(model.Posting);
    // One site succeeded (Gamma) and one failed (Alpha). Beta, which was never sent, counts in
    // neither.
    EXPECT_EQ(driver.reports().SucceededCount, 1);
    EXPECT_EQ(driver.reports().FailedCount, 1);
    EXPECT_EQ(dialogs.texts().last(), s("Submission Process Done. View Report?"));
}

TEST_F(RunDriverTest, EachBookedRowIsSavedBeforeTheNextSiteIsSent) {
    // With no retries each site makes exactly one FTP attempt, so savedWhenSent gets one entry per
    // site.
    model.Settings.FTPRetries = 0;
    grid.rows = {row("Alpha"), row("Beta"), row("Gamma"), row("Delta")};
    // What a crash while a site is being sent would leave in the selection
    // file: the Last Post cells as last saved, when each site's upload starts.
    QStringList savedWhenSent;
    // Takes the Last Post cells from the last saved copy at the moment each upload starts. Every
    // upload succeeds except Beta's.
    paths.ftpResult = [&] {
        QStringList lastPosts;
        for (const selection::SiteRow& r : grid.saved)
            lastPosts << r.site + u'=' + r.lastPost;
        savedWhenSent << fields.engine + s(": ") + lastPosts.join(u' ');
        return fields.engine != s("Beta");
    };
    const QString today = platform::shortDate(QDate(2026, 12, 11));
    driver.Submit();

    // Alpha sees nothing, because no save has happened yet. Beta and Gamma see only Alpha booked,
    // since Beta failed and was not saved as posted. Delta sees Gamma booked too. Each booking is
    // therefore saved before the next upload.
    EXPECT_EQ(savedWhenSent,
              (QStringList{s("Alpha: "), s("Beta: Alpha=%1 Beta=Unknown Gamma=Unknown Delta=Unknown").arg(today),
                           s("Gamma: Alpha=%1 Beta=Unknown Gamma=Unknown Delta=Unknown").arg(today),
                           s("Delta: Alpha=%1 Beta=Unknown Gamma=%1 Delta=Unknown").arg(today)}));
    // The last save after the run includes Delta's booking, while failed Beta keeps New.
    ASSERT_EQ(grid.saved.size(), 4);
    EXPECT_EQ(grid.saved[3].lastPost, today);
    EXPECT_EQ(grid.saved[3].submit, s("Update"));
    EXPECT_EQ(grid.saved[1].submit, s("New"));
}

TEST_F(RunDriverTest, ARowWhoseEngineDoesNotLoadIsNotSent) {
    grid.rows = {row("Alpha")};
    // The Site Builder has no such engine: nothing loads.
    QObject::disconnect(&model, &Workspace::engineRequested, nullptr, nullptr);
    driver.Submit();
    // Only the mail setup happens. The row is neither sent, counted nor booked.
    EXPECT_EQ(paths.calls, QStringList{s("mail setup mail.example")});
    EXPECT_TRUE(view.processed.isEmpty());
    EXPECT_EQ(grid.rows[0].lastPost, s("Unknown"));
}

} // namespace
