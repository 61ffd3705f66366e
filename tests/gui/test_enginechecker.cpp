// The Engine Checker, its Mass Change, the Script Check dialog, the Default
// Script buttons and the default script editor, each built on a workspace
// of its own with the pages' values given as plain values; and the default
// scripts that come with the program, expanded by the real program.
#include "ProgramFixture.h"

#include "engines/DefaultScripts.h"
#include "engines/EngineCheck.h"
#include "engines/EngineFiles.h"
#include "engines/ExpanderSource.h"
#include "engines/TDefaultScriptFrm.h"
#include "engines/TEngineCheckFrm.h"
#include "engines/TMassChangeFrm.h"
#include "engines/TScriptCheckFrm.h"
#include "model/Workspace.h"
#include "platform/FileError.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

using Answer = platform::Dialogs::Answer;

namespace {

// Tests for the engine checker form, the Mass Change and Script Check dialogs, and the default
// script buttons and editor. Each test writes a site list and .scp scripts into a temporary
// program folder and opens a Workspace whose expander reads the page values from PlainSource. Each
// test then drives the forms directly. ScriptedDialogs records every message, question and modal
// dialog instead of showing it, and onModal callbacks answer modal dialogs by working controls
// inside them and returning the dialog's result. The last fixture starts the real program on the
// sample profiles and expands the default scripts it ships.
QString s(const char* text) {
    return QString::fromUtf8(text);
}

// The pages as plain values. onQuestion runs whenever the expander asks.
class PlainSource final : public ExpanderSource {
public:
    // QHash::value returns an empty QString for any field a test did not set, so unset variables
    // expand to nothing rather than failing.
    QHash<CompanyField, QString> company;
    QHash<AppField, QString> app;
    // engineCategoryLines reads lines[which - 1], so only categories 1 and 2 may be asked for; the
    // tests leave both lists empty.
    QStringList lines[2];
    // Runs inside asked(), so a test can look at the form in the middle of a check, while the
    // expander is working.
    std::function<void()> onQuestion;

    // The comma operator runs asked() first and then returns the field. Only the company, app,
    // site name and category line questions call the hook; the byte format, category use and
    // translation answers do not.
    QString companyField(CompanyField f) const override { return asked(), company.value(f); }
    QString appField(AppField f) const override { return asked(), app.value(f); }
    QString engineSiteName() const override { return asked(), QStringLiteral("Shown"); }
    ByteFormat engineByteFormat() const override { return ByteFormat::Bytes; }
    bool engineUsesCategory(int) const override { return true; }
    QStringList engineCategoryLines(int which) const override { return asked(), lines[which - 1]; }
    QString fieldTranslation(Translation) const override { return {}; }
    QString selectedCategoryLabel(int) const override { return {}; }

private:
    // Does nothing while onQuestion is empty, so ordinary tests need not set it.
    void asked() const {
        if (onQuestion)
            onQuestion();
    }
};

// Counts the paint events a widget gets.
class PaintCounter final : public QObject {
public:
    int paints = 0;
    // Returns false so the paint event still reaches the widget; the filter only counts and never
    // blocks.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

class CheckerTest : public ::testing::Test {
protected:
    // Points the application's dialogs at the recorder before any form is built. The three values
    // feed expansion, so %CONTNAME% becomes "Jane Miller" and %APPNAME% becomes "PhotoTidy".
    void SetUp() override {
        app()->setDialogs(&dialogs);
        src.company[CompanyField::Contact] = s("Jane Miller");
        src.company[CompanyField::Email] = s("jane@acme.example");
        src.app[AppField::Name] = s("PhotoTidy");
    }
    void TearDown() override {
        // Static, so the application still points at a live object after this fixture's own
        // dialogs member is destroyed.
        static platform::ScriptedDialogs afterTests;
        app()->setDialogs(&afterTests);
    }
    // The cast relies on the running QApplication being a platform::Application.
    static platform::Application* app() { return static_cast<platform::Application*>(QApplication::instance()); }

    // Writes the maker's list and the script files ("Site HTTP_NEW" -> text),
    // then opens the workspace.
    void open(const char* sitesDat, std::initializer_list<std::pair<const char*, const char*>> scripts) {
        // sitesDat holds site names separated by CRLF; each script name is the site, a space and
        // the script kind, written as sites/<name>.scp.
        dir.write(s("sites/Sites.dat"), sitesDat);
        for (const auto& [name, text] : scripts)
            dir.write(s("sites/") + s(name) + s(".scp"), text);
        // The files are written first so that Initialize and LoadSiteLists find them when the
        // workspace opens.
        model = std::make_unique<Workspace>(dialogs, clock, dir.path());
        model->setExpanderSource(&src);
        ASSERT_TRUE(model->Initialize());
        model->GWide.EngBuild->LoadSiteLists();
        // Drops whatever opening recorded, so each test's checks on dialogs see only its own
        // calls.
        dialogs.clear();
    }
    QString script(const char* name) const { return dir.file(s("sites/") + s(name) + s(".scp")); }
    QByteArray bytes(const char* name) const { return dir.read(s("sites/") + s(name) + s(".scp")); }
    // Builds one entry as errorLines() reports it: site, error text and script path, joined by
    // U+00B1 separators.
    static QString line(const char* site, const char* error, const QString& path) {
        const QChar sep(0xB1);
        return s(site) + sep + s(error) + sep + path;
    }

    TempProgramDir dir;
    platform::ScriptedDialogs dialogs;
    // A fixed clock keeps anything that reads the time the same on every run.
    platform::FixedClock clock{QDateTime(QDate(2026, 12, 11), QTime(9, 5, 3))};
    PlainSource src;
    // Held by pointer so a test can reset it and open a fresh workspace for each case.
    std::unique_ptr<Workspace> model;
};

} // namespace

TEST_F(CheckerTest, AllScriptsCleanShowsTheMessageAndKeepsLoadDisabled) {
    open("Alpha\r\nBeta\r\n", {{"Alpha HTTP_NEW", "n=%APPNAME%"}, {"Beta EMAIL_NEW", "Dear %CONTNAME%"}});
    TEngineCheckFrm form(*model);
    EXPECT_EQ(form.windowTitle(), s("Engine Checker"));
    EXPECT_FALSE(form.ErrorList->isEnabled());
    EXPECT_FALSE(form.LoadScriptBtn->isEnabled());

    // Both scripts use only variables that PlainSource answers, so the check lists nothing and
    // shows the single "No Errors" message.
    form.BeginCheckBtnClick();

    EXPECT_EQ(form.ErrorList->topLevelItemCount(), 0);
    EXPECT_EQ(dialogs.kinds(), QStringList{s("message")});
    EXPECT_EQ(dialogs.texts(), QStringList{s("No Errors found! :)")});
    // Load stays off because there is no error line to load, even though the list itself is now
    // enabled.
    EXPECT_FALSE(form.LoadScriptBtn->isEnabled());
    EXPECT_TRUE(form.ErrorList->isEnabled());
    EXPECT_TRUE(form.BeginCheckBtn->isEnabled());
    EXPECT_TRUE(form.ExitBtn->isEnabled());
    EXPECT_TRUE(form.LoadPanel->isHidden());
    EXPECT_TRUE(form.EditMemo->toPlainText().isEmpty());
}

TEST_F(CheckerTest, FailingScriptsAreListedAndTheFirstIsLoaded) {
    // Sites.dat lists Gamma, Beta, Alpha, yet the error lines come out Alpha then Beta. Gamma has
    // no scripts and is what CurrentCheckSite holds at the end.
    open("Gamma\r\nBeta\r\nAlpha\r\n", {
                                           {"Alpha HTTP_NEW", "n=%APPNAME%"},
                                           {"Alpha EMAIL_UPDATE", "Save 50% now\r\nsecond line"},
                                           {"Beta FTP_NEW", "Program: %APPNAM%"},
                                       });
    TEngineCheckFrm form(*model);
    form.BeginCheckBtnClick();

    // The lone % in "Save 50% now" is reported with an empty name "[]", and the misspelt %APPNAM%
    // with its name. Alpha's valid HTTP_NEW script is not listed.
    EXPECT_EQ(form.errorLines(), QStringList({line("Alpha", "Error! -> []", script("Alpha EMAIL_UPDATE")),
                                              line("Beta", "Error! -> [APPNAM]", script("Beta FTP_NEW"))}));
    QTreeWidgetItem* second = form.ErrorList->topLevelItem(1);
    EXPECT_EQ(QStringList({second->text(0), second->text(1), second->text(2)}),
              QStringList({s("Beta"), s("Error! -> [APPNAM]"), script("Beta FTP_NEW")}));
    // Failures produce no message box; the first line is selected and loaded instead.
    EXPECT_TRUE(dialogs.calls.isEmpty());
    EXPECT_TRUE(form.ErrorList->topLevelItem(0)->isSelected());
    EXPECT_TRUE(form.LoadScriptBtn->isEnabled());
    EXPECT_EQ(form.FileNameEdit->text(), script("Alpha EMAIL_UPDATE"));
    // The file's CRLF line ends show as \n in the memo.
    EXPECT_EQ(form.EditMemo->toPlainText(), s("Save 50% now\nsecond line"));
    EXPECT_EQ(form.CurrentCheckSite, s("Gamma"));
}

TEST_F(CheckerTest, ThePanelIsPaintedAndExitLockedWhileTheCheckRuns) {
    open("Alpha\r\n", {{"Alpha HTTP_NEW", "n=%APPNAME%"}});
    TEngineCheckFrm form(*model);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    PaintCounter counter;
    form.LoadPanel->installEventFilter(&counter);
    bool asked = false, panelShown = false, painted = false, exitEnabled = true, closed = false;
    // Runs on the first expander question, which comes while the check is in progress. It records
    // the panel and Exit state and then tries to close the form.
    src.onQuestion = [&] {
        asked = true;
        panelShown = form.LoadPanel->isVisible();
        painted = counter.paints > 0;
        exitEnabled = form.ExitBtn->isEnabled();
        form.close();
        closed = form.isHidden();
    };
    form.BeginCheckBtnClick();
    src.onQuestion = nullptr;

    ASSERT_TRUE(asked);
    EXPECT_TRUE(panelShown);
    EXPECT_TRUE(painted);
    EXPECT_FALSE(exitEnabled);
    // The close attempt made during the check is refused, and the form stays open.
    EXPECT_FALSE(closed) << "closing waits for the end of the check";
    EXPECT_TRUE(form.LoadPanel->isHidden());
    EXPECT_TRUE(form.ExitBtn->isEnabled());
}

TEST_F(CheckerTest, AScriptIsOpenedMendedAndSaved) {
    open("Alpha\r\nBeta\r\n", {{"Alpha HTTP_NEW", "n=%APPNAM%"}, {"Beta EMAIL_NEW", "Dear %CONTNAM%\r\nbye"}});
    TEngineCheckFrm form(*model);
    form.show();
    form.BeginCheckBtnClick();
    ASSERT_EQ(form.ErrorList->topLevelItemCount(), 2);

    // A double click on the second line loads it.
    QTreeWidgetItem* second = form.ErrorList->topLevelItem(1);
    form.ErrorList->setCurrentItem(second);
    // Emitting the signal stands in for a real double click and loads the current item.
    emit form.ErrorList->itemDoubleClicked(second, 0);
    EXPECT_EQ(form.FileNameEdit->text(), script("Beta EMAIL_NEW"));
    EXPECT_EQ(form.EditMemo->toPlainText(), s("Dear %CONTNAM%\nbye"));

    form.EditMemo->setPlainText(s("Dear %CONTNAME%\nbye"));
    QTest::mouseClick(form.SaveScriptBtn, Qt::LeftButton);
    // Save writes CRLF line ends plus a final CRLF.
    EXPECT_EQ(bytes("Beta EMAIL_NEW"), "Dear %CONTNAME%\r\nbye\r\n");
    EXPECT_EQ(form.ErrorList->topLevelItemCount(), 2) << "the list is not refreshed";

    form.FileNameEdit->setText(script("Alpha HTTP_NEW"));
    form.EditMemo->setPlainText(s("n=%APPNAME%"));
    // Sets the path by hand, so a script that is not the one in the list can be saved.
    form.SaveScriptBtnClick();
    // All mended: the memo is emptied, and Save Script must not empty the
    // file it showed last.
    form.BeginCheckBtnClick();
    EXPECT_EQ(dialogs.texts().last(), s("No Errors found! :)"));
    form.SaveScriptBtnClick();
    EXPECT_EQ(bytes("Alpha HTTP_NEW"), "n=%APPNAME%\r\n");
    EXPECT_EQ(bytes("Beta EMAIL_NEW"), "Dear %CONTNAME%\r\nbye\r\n");
}

TEST_F(CheckerTest, AHugeFailingScriptIsListedButNotOpened) {
    open("Alpha\r\n", {});
    // 50 * 1024 * 1024 = 52428800 bytes of '%', which fails expansion but is too large to load
    // into the memo.
    dir.write(s("sites/Alpha HTTP_NEW.scp"), QByteArray(50 * 1024 * 1024, '%'));
    TEngineCheckFrm form(*model);
    form.show();
    QElapsedTimer timer;
    timer.start();
    form.BeginCheckBtnClick();
    // The check has to finish in under 5 seconds even on this file.
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_EQ(form.errorLines(), QStringList{line("Alpha", "Error! -> []", script("Alpha HTTP_NEW"))});
    // 1048576 bytes (1 MiB) is the largest script the form will load; the size message replaces
    // loading.
    EXPECT_EQ(dialogs.texts(), QStringList{script("Alpha HTTP_NEW") +
                                           s(" is too large to be loaded (52428800 bytes, at most 1048576).")});
    EXPECT_TRUE(form.EditMemo->toPlainText().isEmpty());
    form.SaveScriptBtnClick();
    // The memo stayed empty, and Save must not overwrite the large file with it.
    EXPECT_EQ(QFileInfo(script("Alpha HTTP_NEW")).size(), 50 * 1024 * 1024);
}

TEST_F(CheckerTest, SaveWithNothingLoadedWritesNothing) {
    // No check has run, so no file is chosen; Save and Load both do nothing and the memo keeps its
    // text.
    open("Alpha\r\n", {});
    TEngineCheckFrm form(*model);
    form.EditMemo->setPlainText(s("text"));
    form.SaveScriptBtnClick();
    form.LoadScriptBtnClick();
    EXPECT_EQ(form.EditMemo->toPlainText(), s("text"));
    EXPECT_FALSE(dir.exists(s("sites/Alpha HTTP_NEW.scp")));
}

TEST_F(CheckerTest, MassChangeDialogListsTheVariablesAndComboToTakesNoTyping) {
    TMassChangeFrm form;
    EXPECT_EQ(form.windowTitle(), s("Mass Change In All Scripts"));
    EXPECT_FALSE(form.ReplaceConfirmed);
    for (QComboBox* combo : {form.ComboFrom, form.ComboTo}) {
        // 61 variables, from %COMPNAME% to %FBBSDESC%, with the first selected, in both combos.
        ASSERT_EQ(combo->count(), 61);
        EXPECT_EQ(combo->itemText(0), s("%COMPNAME%"));
        EXPECT_EQ(combo->itemText(60), s("%FBBSDESC%"));
        EXPECT_EQ(combo->currentText(), s("%COMPNAME%"));
    }
    form.show();
    // ComboTo ignores typed text, but arrow keys still change the selection. ComboFrom is editable
    // and keeps whatever is typed.
    QTest::keyClicks(form.ComboTo, s("%APPNAME%"));
    EXPECT_EQ(form.ComboTo->currentText(), s("%COMPNAME%"));
    QTest::keyClick(form.ComboTo, Qt::Key_Down);
    EXPECT_EQ(form.ComboTo->currentText(), s("%COMPURL%"));
    form.ComboFrom->lineEdit()->clear();
    QTest::keyClicks(form.ComboFrom, s("APPNAME"));
    EXPECT_EQ(form.ComboFrom->currentText(), s("APPNAME"));
}

TEST_F(CheckerTest, MassChangeReplacesOnlyWhenConfirmed) {
    // Each case names what ComboFrom gets; a null from means the dialog is cancelled. Only a real,
    // different pair counts as a replacement.
    const struct {
        const char* name;
        const char* from; // nullptr: Cancel
        const char* to;
        bool replaced;
    } cases[] = {
        {"replace", "%CONTNAME%", "%CONTEMAIL%", true},
        {"same variable", "%CONTNAME%", "%CONTNAME%", false},
        {"empty ComboFrom", "", "%CONTEMAIL%", false},
        {"cancel", nullptr, "%CONTEMAIL%", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case reopens the workspace over freshly written files, so one case's changes cannot
        // reach the next.
        open("Alpha\r\nBeta\r\n", {{"Alpha HTTP_NEW", "n=%CONTNAME%"},
                                   {"Alpha EMAIL_NEW", "Dear %CONTNAME%, %CONTNAME%\r\n"},
                                   {"Beta FTP_NEW", "By %COMPNAME%"}});
        TEngineCheckFrm form(*model);
        // Answers the Mass Change dialog and returns its result as the modal result. Both buttons
        // must be disabled once Replace has been clicked.
        dialogs.onModal = [&c](QDialog& dialog) {
            auto* mass = qobject_cast<TMassChangeFrm*>(&dialog);
            if (!mass)
                return int(QDialog::Rejected);
            if (!c.from) {
                mass->CancelBtn->click();
                return int(QDialog::Rejected);
            }
            mass->ComboFrom->setEditText(s(c.from));
            mass->ComboTo->setCurrentIndex(mass->ComboTo->findText(s(c.to)));
            mass->ReplaceBtn->click();
            EXPECT_FALSE(mass->ReplaceBtn->isEnabled());
            EXPECT_FALSE(mass->CancelBtn->isEnabled());
            return mass->result();
        };
        form.MassChangeBtnClick();

        if (c.replaced) {
            EXPECT_EQ(bytes("Alpha HTTP_NEW"), "n=%CONTEMAIL%\r\n");
            EXPECT_EQ(bytes("Alpha EMAIL_NEW"), "Dear %CONTEMAIL%, %CONTEMAIL%\r\n");
            // The recorder first holds the modal dialog's title, then the done message, then the
            // message from the check that runs again afterwards.
            EXPECT_EQ(dialogs.texts(),
                      QStringList({s("MassChangeFrm"), s("Mass Change Done!"), s("No Errors found! :)")}));
            EXPECT_EQ(form.ReplaceFrom, s("%CONTNAME%"));
            EXPECT_EQ(form.ReplaceTo, s("%CONTEMAIL%"));
            EXPECT_TRUE(form.ErrorList->isEnabled()) << "the check ran again";
        } else {
            // Unchanged files are not rewritten, so they keep the exact bytes written, with no
            // added CRLF.
            EXPECT_EQ(bytes("Alpha HTTP_NEW"), "n=%CONTNAME%");
            EXPECT_EQ(bytes("Alpha EMAIL_NEW"), "Dear %CONTNAME%, %CONTNAME%\r\n");
            EXPECT_EQ(dialogs.texts(), QStringList{s("MassChangeFrm")});
            EXPECT_FALSE(form.ErrorList->isEnabled());
        }
        // Beta's script has no %CONTNAME%, so it is left byte for byte in every case.
        EXPECT_EQ(bytes("Beta FTP_NEW"), "By %COMPNAME%");
        // Destroys the workspace before the next case opens a new one on the same folder.
        model.reset();
    }
}

TEST_F(CheckerTest, AReadOnlyScriptEndsTheMassChangeWithThePlatformError) {
    open("Alpha\r\nBeta\r\n", {{"Alpha HTTP_NEW", "n=%CONTNAME%"}, {"Beta HTTP_NEW", "m=%CONTNAME%"}});
    // Makes Beta's script read-only so that writing it fails during the replacement.
    ASSERT_TRUE(QFile::setPermissions(script("Beta HTTP_NEW"), QFileDevice::ReadOwner));
    TEngineCheckFrm form(*model);
    form.show();
    dialogs.onModal = [](QDialog& dialog) {
        auto* mass = qobject_cast<TMassChangeFrm*>(&dialog);
        mass->ComboFrom->setCurrentIndex(mass->ComboFrom->findText(s("%CONTNAME%")));
        mass->ComboTo->setCurrentIndex(mass->ComboTo->findText(s("%CONTEMAIL%")));
        mass->ReplaceBtnClick();
        return mass->result();
    };
    QTest::mouseClick(form.MassChangeBtn, Qt::LeftButton);

    // The write failure ends the Mass Change with the platform's exception box; the test expects
    // neither script to change.
    EXPECT_EQ(dialogs.kinds(), QStringList({s("modal"), s("exception")}));
    EXPECT_EQ(dialogs.texts().last(), s("Cannot create file ") + script("Beta HTTP_NEW"));
    EXPECT_EQ(bytes("Alpha HTTP_NEW"), "n=%CONTNAME%");
    EXPECT_EQ(bytes("Beta HTTP_NEW"), "m=%CONTNAME%");
    EXPECT_TRUE(form.LoadPanel->isHidden());
    // After the failure the panel is hidden again and the form no longer reports it is working.
    EXPECT_FALSE(form.isWorking());
}

TEST_F(CheckerTest, GoMassChangeShowsTheCheckerModally) {
    open("Alpha\r\n", {});
    QString shown;
    dialogs.onModal = [&shown](QDialog& dialog) {
        auto* checker = qobject_cast<TEngineCheckFrm*>(&dialog);
        shown = checker ? checker->BeginCheckBtn->text() : QString();
        return int(QDialog::Rejected);
    };
    // With no parent, the checker is shown modally; the callback reads its Begin button text to
    // prove which form was shown.
    GoMassChangeClick(*model, nullptr);
    ASSERT_EQ(dialogs.calls.size(), 1);
    EXPECT_EQ(dialogs.calls[0].title, s("Engine Checker"));
    EXPECT_EQ(shown, s("Begin Checking"));
}

TEST_F(CheckerTest, ScriptCheckShowsTheExpandedMemoOrTheError) {
    open("Alpha\r\n", {});
    const struct {
        const char* memo;
        const char* shown;
    } cases[] = {
        {"", ""},
        {"Dear %CONTNAME%\nbye", "Dear Jane Miller\nbye"},
        {"Dear %CONTNAME%\r\nbye", "Dear Jane Miller\nbye"},
        {"n=%APPNAM%", "Script Error! -> [APPNAM]"},
        {"c=%SITECAT1%", "Script Error! -> [%UNKNOWN%]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.memo);
        dialogs.clear();
        QString shown = s("(not shown)");
        dialogs.onModal = [&shown](QDialog& dialog) {
            shown = dialog.findChild<QPlainTextEdit*>(s("ScriptMemo"))->toPlainText();
            return int(QDialog::Accepted);
        };
        // Each call must show exactly one modal dialog titled "Script Check", whatever the memo
        // holds.
        ScriptCheckClick(*model, s(c.memo), nullptr);
        ASSERT_EQ(dialogs.calls.size(), 1);
        EXPECT_EQ(dialogs.calls[0].title, s("Script Check"));
        EXPECT_EQ(shown, s(c.shown));
    }
}

TEST_F(CheckerTest, DefaultScriptButtonCopiesOnlyAfterYes) {
    open("Alpha\r\n", {});
    dir.write(s("data/FTP_DEF_SCRIPT.SCP"), "%APPNAME% %APPVERSION%\r\nby %COMPNAME%\r\n");
    QPlainTextEdit memo;
    memo.setPlainText(s("old text"));
    int marked = 0;
    const auto mark = [&marked] { ++marked; };

    // Queued answers are used in order: No leaves the memo alone and does not call mark, and Yes
    // copies the file.
    dialogs.answers.enqueue(Answer::No);
    Eb_ScriptDefaultBtnClick(*model, DefaultScriptKind::Ftp, memo, mark);
    ASSERT_EQ(dialogs.calls.size(), 1);
    EXPECT_EQ(dialogs.calls[0].kind, s("yesNo"));
    EXPECT_EQ(dialogs.calls[0].text, s("Sure you want to do this?"));
    // The question is asked with a beep first.
    EXPECT_TRUE(dialogs.calls[0].beepBefore);
    EXPECT_EQ(memo.toPlainText(), s("old text"));
    EXPECT_EQ(marked, 0);

    dialogs.answers.enqueue(Answer::Yes);
    Eb_ScriptDefaultBtnClick(*model, DefaultScriptKind::Ftp, memo, mark);
    // The trailing CRLF in the file leaves no blank last line in the memo.
    EXPECT_EQ(memo.toPlainText(), s("%APPNAME% %APPVERSION%\nby %COMPNAME%"));
    EXPECT_EQ(marked, 1);

    // A missing default script: the platform's error, the memo left empty.
    QFile::remove(dir.file(s("data/EMAIL_DEF_SCRIPT_NEW.SCP")));
    dialogs.answers.enqueue(Answer::Yes);
    try {
        Eb_ScriptDefaultBtnClick(*model, DefaultScriptKind::EmailNew, memo, mark);
        ADD_FAILURE() << "no error";
    } catch (const platform::FileError& e) {
        EXPECT_EQ(e.message(), s("Cannot open file ") + dir.file(s("data/EMAIL_DEF_SCRIPT_NEW.SCP")));
    }
    EXPECT_TRUE(memo.toPlainText().isEmpty());
}

TEST_F(CheckerTest, DefaultScriptEditorLoadsShowsAMissingFileAndSaveCreatesIt) {
    open("Alpha\r\n", {});
    const struct {
        DefaultScriptKind kind;
        const char* heading;
        const char* file;
    } kinds[] = {
        {DefaultScriptKind::Ftp, "Default FTP Script", "data/FTP_DEF_SCRIPT.SCP"},
        {DefaultScriptKind::EmailNew, "Default NEW EMAIL Script", "data/EMAIL_DEF_SCRIPT_NEW.SCP"},
        {DefaultScriptKind::EmailUpdate, "Default UPDATE EMAIL Script", "data/EMAIL_DEF_SCRIPT_UPDATE.SCP"},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.heading);
        dialogs.clear();
        // Each default file is written with CRLF; the editor shows it with \n and no trailing
        // empty line.
        dir.write(s(k.file), "line one\r\n%APPNAME%\r\n");
        QString heading, memo, title;
        dialogs.onModal = [&](QDialog& dialog) {
            auto* form = qobject_cast<TDefaultScriptFrm*>(&dialog);
            heading = form->HeadLbl->text();
            memo = form->DefaultScriptMemo->toPlainText();
            title = form->windowTitle();
            return int(QDialog::Rejected);
        };
        Mnu_DefaultScriptClick(*model, k.kind, nullptr);
        EXPECT_EQ(title, s("Default Script:"));
        EXPECT_EQ(heading, s(k.heading));
        EXPECT_EQ(memo, s("line one\n%APPNAME%"));
        EXPECT_EQ(dialogs.kinds(), QStringList{s("modal")});
    }

    // Missing: the error box, an empty memo; Save Script then creates the file.
    QFile::remove(dir.file(s("data/EMAIL_DEF_SCRIPT_UPDATE.SCP")));
    dialogs.clear();
    int result = -1;
    dialogs.onModal = [&](QDialog& dialog) {
        auto* form = qobject_cast<TDefaultScriptFrm*>(&dialog);
        EXPECT_TRUE(form->DefaultScriptMemo->toPlainText().isEmpty());
        form->DefaultScriptMemo->setPlainText(s("Hello %SITENAME%\n\nnew version"));
        form->SaveBtn->click();
        result = form->result();
        return result;
    };
    Mnu_DefaultScriptClick(*model, DefaultScriptKind::EmailUpdate, nullptr);
    EXPECT_EQ(dialogs.kinds(), QStringList({s("errorMessage"), s("modal")}));
    EXPECT_EQ(dialogs.texts().first(), s("Default Script File Not Found!"));
    EXPECT_TRUE(dialogs.calls.first().beepBefore);
    EXPECT_EQ(result, int(QDialog::Accepted));
    EXPECT_EQ(dir.read(s("data/EMAIL_DEF_SCRIPT_UPDATE.SCP")), "Hello %SITENAME%\r\n\r\nnew version\r\n");
}

TEST_F(CheckerTest, DefaultScriptThatCannotBeWrittenKeepsTheEditorOpen) {
    open("Alpha\r\n", {});
    // A folder where the file should be.
    QFile::remove(dir.file(s("data/FTP_DEF_SCRIPT.SCP")));
    // A folder at the file's path makes creating the file fail.
    ASSERT_TRUE(QDir().mkpath(dir.file(s("data/FTP_DEF_SCRIPT.SCP"))));
    TDefaultScriptFrm form(*model);
    form.FormShow();
    form.show();
    form.DefaultScriptMemo->setPlainText(s("text"));
    dialogs.clear();
    QTest::mouseClick(form.SaveBtn, Qt::LeftButton);
    EXPECT_EQ(dialogs.kinds(), QStringList{s("exception")});
    EXPECT_EQ(dialogs.texts(), QStringList{s("Cannot create file ") + dir.file(s("data/FTP_DEF_SCRIPT.SCP"))});
    // After the failed save the exception is shown and the editor stays open for another try.
    EXPECT_TRUE(form.isVisible());
}

// The default scripts that come with the program, expanded by the real
// program with the sample profiles it opens with.
class DefaultScriptTexts : public ProgramFixture {};

TEST_F(DefaultScriptTexts, ExpandWithoutErrorForTheSampleProfiles) {
    dir.copyFixture(s("sample"));
    start();
    // Writes any default script that is missing from the data folder, so all three kinds can be
    // loaded.
    default_scripts::writeMissing(main()->model().GWide.DataDir);
    TEngBuild& engines = *main()->model().GWide.EngBuild;
    ASSERT_FALSE(main()->model().appName().isEmpty());
    for (const DefaultScriptKind kind :
         {DefaultScriptKind::Ftp, DefaultScriptKind::EmailNew, DefaultScriptKind::EmailUpdate}) {
        SCOPED_TRACE(default_scripts::fileName(kind).toStdString());
        const QStringList lines = default_scripts::load(main()->model().GWide.DataDir, kind);
        // A script this long shows the shipped text was read rather than an empty or stub file.
        ASSERT_GT(lines.size(), 10);
        // Joined with CRLF, as the scripts are written on disk.
        const QString text = lines.join(s("\r\n"));
        const QString expanded = engines.ExpandVariables(text, false);
        // On failure the message names the variable that could not be expanded.
        EXPECT_FALSE(engines.ExpandFailed) << engines.FailedVariable.toStdString();
        // No % left means every variable in the shipped script was replaced.
        EXPECT_FALSE(expanded.contains(u'%'));
        EXPECT_TRUE(expanded.contains(main()->model().appName()));
        EXPECT_TRUE(expanded.contains(main()->model().companyName()));
    }
}
