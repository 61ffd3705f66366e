// The script test, the engine checker and the default scripts as the user
// reaches them on the real main window: the five Test Script buttons, the
// About box's "&D" button, the three Default Script buttons, the File menu's
// default-script items, and the default scripts written at the first start.
#include "ProgramFixture.h"

#include "engines/DefaultScripts.h"
#include "engines/SiteBuilderPage.h"
#include "engines/TDefaultScriptFrm.h"
#include "engines/TEngineCheckFrm.h"
#include "model/TGWide.h"
#include "platform/TextFile.h"
#include "shell/TAboutBox.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

using Answer = platform::Dialogs::Answer;

namespace {

// Converts a UTF-8 literal to a QString, so every literal in these tests keeps any non-ASCII
// characters it holds.
QString s(const char* text) {
    return QString::fromUtf8(text);
}

} // namespace

// The sample profiles, and two engines of their own:
//   Alpha  a primary category list, a failing e-mail script
//   Beta   no category list; its HTTP script uses %SITECAT1%
class EngineToolsWired : public ProgramFixture {
protected:
    // Starts from the "sample" profiles and rewrites the engine list to Beta then Alpha. The
    // script tests below depend on these files: Alpha's category file gives 10 as its first entry
    // and Beta has no category file, so %SITECAT1% in Beta's update script fails. Alpha's e-mail
    // script uses %CONTNAM%, which the checker reports as an error.
    void SetUp() override {
        dir.copyFixture(s("sample"));
        dir.write(s("sites/Sites.dat"), "Beta\r\nAlpha\r\n");
        dir.write(s("sites/User_Sites.dat"), "");
        dir.write(s("sites/Alpha.ini"), "[SETTINGS]\r\nUSE_CAT1=1\r\nUSE_HTTP_POST=1\r\nUSE_EMAIL=1\r\n");
        dir.write(s("cat/Alpha Cat1.cat"), "10\">Games\r\n");
        dir.write(s("sites/Alpha HTTP_NEW.scp"), "n=%APPNAME%&c=%SITECAT1%\r\n");
        dir.write(s("sites/Alpha EMAIL_NEW.scp"), "Dear %CONTNAM%\r\n");
        dir.write(s("sites/Beta.ini"), "[SETTINGS]\r\nUSE_HTTP_POST=1\r\n");
        dir.write(s("sites/Beta HTTP_UPDATE.scp"), "c=%SITECAT1%\r\n");
    }

    TSiteBuilderPage* page() const { return main()->SiteBuilderSheet; }

    // Dialogs raised while the program starts are cleared here, so later checks on dialogs.calls
    // see only what the test itself caused.
    void open() {
        start();
        main()->setActivePage(page());
        dialogs.clear();
    }

    // Setting the index does not emit activated, which Qt only emits for a user's choice, so the
    // signal is emitted by hand to make the page load the engine as a user's pick would. The fatal
    // assert returns from this helper only.
    void choose(const QString& site) {
        QComboBox* list = page()->EB_SiteNameCombo;
        const int index = list->findText(site, Qt::MatchExactly | Qt::MatchCaseSensitive);
        ASSERT_GE(index, 0) << qPrintable(site);
        list->setCurrentIndex(index);
        emit list->activated(index);
    }

    // Loads the engine again from its files (choosing the entry shown does nothing).
    void reload(const QString& site) {
        // Choosing a different engine first makes the second choice a real change, so the engine
        // is read again from disk and any unsaved memo edit is dropped; Alpha goes by way of Beta,
        // every other name by way of Alpha.
        choose(site == s("Alpha") ? s("Beta") : s("Alpha"));
        choose(site);
    }

    QPlainTextEdit* memo(const char* name) const { return find<QPlainTextEdit>(name); }
    QPushButton* button(const char* name) const { return find<QPushButton>(name); }

    // Opens the engine checker from the About box, runs Begin Checking in
    // it and returns its error lines.
    QStringList checkFromAboutBox() {
        // One handler answers both modal dialogs. The About box's button opens the checker as a
        // nested modal while the About box is still running, so the checker is handled inside the
        // same call; it returns Rejected, and the About box then returns Accepted.
        QStringList lines;
        bool checkerShown = false;
        dialogs.onModal = [&](QDialog& form) {
            if (auto* about = qobject_cast<TAboutBox*>(&form)) {
                about->MassBtn->click();
                return int(QDialog::Accepted);
            }
            if (auto* checker = qobject_cast<TEngineCheckFrm*>(&form)) {
                checkerShown = true;
                checker->BeginCheckBtn->click();
                lines = checker->errorLines();
                checker->ExitBtn->click();
            }
            return int(QDialog::Rejected);
        };
        main()->About2->trigger();
        // Without this flag a run in which the checker never opened would return an empty list and
        // could still match an empty expectation.
        EXPECT_TRUE(checkerShown);
        // The handler captures locals of this call by reference, so it must be removed before they
        // go out of scope and before any later dialog reaches it.
        dialogs.onModal = nullptr;
        return lines;
    }
};

// Every button is tried with three unsaved memo texts. With Alpha shown, a valid text expands to
// the application name and Alpha's first category, 10; a misspelled variable shows the error text;
// an empty memo shows an empty result.
TEST_F(EngineToolsWired, EachTestScriptButtonExpandsItsMemoAsShown) {
    open();
    choose(s("Alpha"));
    const struct {
        const char* button;
        const char* memo;
    } buttons[] = {
        {"EB_HTTPNew_ScriptCheck", "EB_NewSubmissionMemo"},
        {"EB_HTTPUpdate_ScriptCheck", "EB_UpdateSubmissionMemo"},
        {"EB_FTPScriptCheck", "EB_FileScriptMemo"},
        {"EB_EMailNew_ScriptCheck", "EB_Email_NewSubmissionScriptMemo"},
        {"EB_EMailUpdate_ScriptCheck", "EB_Email_UpdateSubmissionScriptMemo"},
    };
    // The first expected result is built from this name, so an empty name would weaken that
    // comparison.
    const QString app = main()->model().appName();
    ASSERT_FALSE(app.isEmpty());
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.button);
        // An unsaved edit counts; so does a failing one.
        for (const auto& [typed, shown] :
             {std::pair{s("%APPNAME% / %SITECAT1%"), app + s(" / 10")},
              std::pair{s("x=%APPNAM%"), s("Script Error! -> [APPNAM]")}, std::pair{QString(), QString()}}) {
            memo(b.memo)->setPlainText(typed);
            // Cleared on every pass, so calls[0] is the dialog raised by this click alone.
            dialogs.clear();
            // Starts as a marker value, so a click that opens no dialog cannot be mistaken for an
            // empty result.
            QString result = s("(no dialog)");
            dialogs.onModal = [&result](QDialog& form) {
                result = form.findChild<QPlainTextEdit*>(s("ScriptMemo"))->toPlainText();
                return int(QDialog::Accepted);
            };
            QTest::mouseClick(button(b.button), Qt::LeftButton);
            ASSERT_EQ(dialogs.calls.size(), 1);
            EXPECT_EQ(dialogs.calls[0].title, s("Script Check"));
            EXPECT_EQ(result, shown);
        }
    }
}

// %SITECAT1% takes its value from the engine shown, not from the engine being checked. With Beta
// shown there are no categories, so the HTTP scripts of both Alpha and Beta fail with %UNKNOWN%.
// With Alpha shown, 10 is used for both, and only Alpha's %CONTNAM% error is left.
TEST_F(EngineToolsWired, TheCheckerFromTheAboutBoxFollowsTheEngineShown) {
    open();
    choose(s("Beta")); // no primary categories
    // The checker separates the site name, the message and the script path with this character.
    const QChar sep(0xB1);
    const QString alphaMail = dir.file(s("sites/Alpha EMAIL_NEW.scp"));
    EXPECT_EQ(
        checkFromAboutBox(),
        QStringList({s("Alpha") + sep + s("Error! -> [%UNKNOWN%]") + sep + dir.file(s("sites/Alpha HTTP_NEW.scp")),
                     s("Alpha") + sep + s("Error! -> [CONTNAM]") + sep + alphaMail,
                     s("Beta") + sep + s("Error! -> [%UNKNOWN%]") + sep + dir.file(s("sites/Beta HTTP_UPDATE.scp"))}));

    choose(s("Alpha"));
    EXPECT_EQ(checkFromAboutBox(), QStringList{s("Alpha") + sep + s("Error! -> [CONTNAM]") + sep + alphaMail});
}

// Before the start only the update e-mail default exists, holding the user's text. The two
// defaults that are not there are written from the built-in lines, encoded as the expectation
// shows, and the file that already exists is kept byte for byte.
TEST_F(EngineToolsWired, DefaultScriptsAreWrittenAtTheFirstStartAndEditsKept) {
    dir.write(s("data/EMAIL_DEF_SCRIPT_UPDATE.SCP"), "my own update text\r\n");
    open();
    for (const DefaultScriptKind kind : {DefaultScriptKind::Ftp, DefaultScriptKind::EmailNew})
        EXPECT_EQ(dir.read(s("data/") + default_scripts::fileName(kind)),
                  platform::text::toCp1252(platform::text::joinLines(default_scripts::original(kind))));
    EXPECT_EQ(dir.read(s("data/EMAIL_DEF_SCRIPT_UPDATE.SCP")), "my own update text\r\n");
}

// The three defaults are written before the start, so each button has a known text to copy. With
// No, the memo and the saved flag stay as they were. With Yes, the default text goes into the memo
// with its variables unexpanded and the engine counts as unsaved, while the engine's file on disk
// stays unchanged. Each pass ends with a reload, so the next pass starts from the saved engine.
TEST_F(EngineToolsWired, DefaultScriptButtonsCopyAfterYesAndNothingIsWrittenUntilSave) {
    dir.write(s("data/FTP_DEF_SCRIPT.SCP"), "ftp %APPNAME%\r\n");
    dir.write(s("data/EMAIL_DEF_SCRIPT_NEW.SCP"), "new %APPNAME%\r\n");
    dir.write(s("data/EMAIL_DEF_SCRIPT_UPDATE.SCP"), "update %APPNAME%\r\n");
    open();
    choose(s("Alpha")); // FTP off: its script memo is disabled
    const struct {
        const char* button;
        const char* memo;
        const char* text;
        const char* file;
    } buttons[] = {
        {"Eb_FTPScriptDefaultBtn", "EB_FileScriptMemo", "ftp %APPNAME%", "sites/Alpha FTP_NEW.scp"},
        {"Eb_MailNewScriptDefaultBtn", "EB_Email_NewSubmissionScriptMemo", "new %APPNAME%",
         "sites/Alpha EMAIL_NEW.scp"},
        {"Eb_MailUpdateScriptDefaultBtn", "EB_Email_UpdateSubmissionScriptMemo", "update %APPNAME%",
         "sites/Alpha EMAIL_UPDATE.scp"},
    };
    // Alpha's FTP memo is disabled, yet the loop still expects its button to fill it.
    EXPECT_FALSE(memo("EB_FileScriptMemo")->isEnabled());
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.button);
        const QString before = memo(b.memo)->toPlainText();
        const QByteArray fileBefore = dir.read(s(b.file));

        dialogs.clear();
        // The confirmation box takes the next queued answer; No is queued first so that the
        // unchanged memo can be checked.
        dialogs.answers.enqueue(Answer::No);
        QTest::mouseClick(button(b.button), Qt::LeftButton);
        ASSERT_EQ(dialogs.calls.size(), 1);
        EXPECT_EQ(dialogs.calls[0].text, s("Sure you want to do this?"));
        EXPECT_TRUE(dialogs.calls[0].beepBefore);
        EXPECT_EQ(memo(b.memo)->toPlainText(), before);
        EXPECT_TRUE(main()->model().EngineSaved);

        dialogs.answers.enqueue(Answer::Yes);
        QTest::mouseClick(button(b.button), Qt::LeftButton);
        EXPECT_EQ(memo(b.memo)->toPlainText(), s(b.text));
        EXPECT_FALSE(main()->model().EngineSaved);
        EXPECT_EQ(dir.read(s(b.file)), fileBefore);
        reload(s("Alpha")); // drops the edit
    }
}

// For each menu item the default file is deleted first. The error box then comes before the
// editor, the editor opens with an empty memo, and Save writes the typed text with CRLF added
// after the last line.
TEST_F(EngineToolsWired, FileMenuItemsEditTheDefaultScripts) {
    open();
    const struct {
        const char* item;
        const char* heading;
        const char* file;
    } items[] = {
        {"Mnu_DefaultFTPScript", "Default FTP Script", "data/FTP_DEF_SCRIPT.SCP"},
        {"Mnu_DefaultEMAILScript_NEW", "Default NEW EMAIL Script", "data/EMAIL_DEF_SCRIPT_NEW.SCP"},
        {"Mnu_DefaultEMAILScript_Update", "Default UPDATE EMAIL Script", "data/EMAIL_DEF_SCRIPT_UPDATE.SCP"},
    };
    for (const auto& item : items) {
        SCOPED_TRACE(item.item);
        // Missing: the error box and an empty memo; Save Script creates the file.
        QFile::remove(dir.file(s(item.file)));
        dialogs.clear();
        QString heading;
        dialogs.onModal = [&heading](QDialog& form) {
            auto* editor = qobject_cast<TDefaultScriptFrm*>(&form);
            heading = editor->HeadLbl->text();
            EXPECT_TRUE(editor->DefaultScriptMemo->toPlainText().isEmpty());
            editor->DefaultScriptMemo->setPlainText(s("edited %APPNAME%"));
            editor->SaveBtn->click();
            // Passes on the code that Save set on the editor, so the caller sees the dialog as it
            // closed itself.
            return editor->result();
        };
        main()->findChild<QAction*>(s(item.item))->trigger();
        EXPECT_EQ(heading, s(item.heading));
        EXPECT_EQ(dialogs.texts().first(), s("Default Script File Not Found!"));
        EXPECT_EQ(dir.read(s(item.file)), "edited %APPNAME%\r\n");
    }
}

// An engine that took a default keeps its own copy of the text: a later edit of the default
// changes neither the engine's saved file nor the memo after a reload.
TEST_F(EngineToolsWired, EditingADefaultScriptLeavesEnginesThatGotTheOldTextAlone) {
    dir.write(s("data/EMAIL_DEF_SCRIPT_NEW.SCP"), "old default\r\n");
    open();
    choose(s("Alpha"));
    dialogs.answers.enqueue(Answer::Yes);
    QTest::mouseClick(button("Eb_MailNewScriptDefaultBtn"), Qt::LeftButton);
    // Update Site writes the copied default into Alpha's own script file, and the assert confirms
    // this before the default is edited.
    QTest::mouseClick(page()->EB_UpdateSiteBtn, Qt::LeftButton);
    ASSERT_EQ(dir.read(s("sites/Alpha EMAIL_NEW.scp")), "old default\r\n");

    dialogs.onModal = [](QDialog& form) {
        auto* editor = qobject_cast<TDefaultScriptFrm*>(&form);
        editor->DefaultScriptMemo->setPlainText(s("new default"));
        editor->SaveBtn->click();
        return editor->result();
    };
    main()->Mnu_DefaultEMAILScript_NEW->trigger();
    EXPECT_EQ(dir.read(s("data/EMAIL_DEF_SCRIPT_NEW.SCP")), "new default\r\n");
    EXPECT_EQ(dir.read(s("sites/Alpha EMAIL_NEW.scp")), "old default\r\n");
    reload(s("Alpha"));
    EXPECT_EQ(memo("EB_Email_NewSubmissionScriptMemo")->toPlainText(), s("old default"));
}
