// The program shell on the real main window: start-up folders, the close
// query, the page guard, the settings dialog and the error box of escaped
// exceptions.
#include "ProgramFixture.h"
#include "WaitUntil.h"

#include "platform/FileError.h"
#include "platform/IniFile.h"
#include "profiles/AppInfoPage.h"
#include "platform/TErrorForm.h"
#include "selection/SitesPage.h"
#include "profiles/CompanyInfoPage.h"
#include "model/HelpFile.h"
#include "model/TGWide.h"
#include "shell/TSettingsForm.h"
#include "shell/TSplashFrm.h"
#include "platform/FileOps.h"
#include "platform/FileNames.h"
#include "platform/ProgramFolder.h"
#include "platform/TSiteEntryFrm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QScreen>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <ctime>

using Answer = platform::Dialogs::Answer;

// Checks the program shell on the real main window, started by the fixture on a temporary data
// folder `dir` whose dialogs are all recorded in `dialogs`. Prompts there are answered from a
// queue of answers or by an `onModal` callback. Each test puts any files it needs into `dir`
// before `start()`, then works widgets, menu actions or model flags. It then checks the recorded
// dialog calls, the bytes written to disk and the model's fields. The plain `TEST` cases call free
// functions directly: program folder creation, the guide URL and the file-name rules.
class ShellTest : public ProgramFixture {};

// A first start on an empty folder must create every data folder, shown no dialog, and open on an
// empty company page. The last check appends "sites/updates/" straight onto `dir.path()`, so that
// path already ends in a slash.
TEST_F(ShellTest, FirstStartCreatesTheFoldersAndOpensOnAnEmptyCompanyPage)
{
    TMainFrm* w = start();
    // Streaming the folder name into each expectation names the folder that is missing when one
    // fails.
    for (const char* folder : {"data", "companies", "cat", "sites", "sites/updates", "files", "reports", "images"})
        EXPECT_TRUE(QFileInfo(dir.file(QLatin1String(folder))).isDir()) << folder;
    EXPECT_EQ(w->PageControl1->currentWidget(), w->CompanyInfoSheet);
    EXPECT_EQ(w->CompanyInfoSheet->compname->count(), 0);
    EXPECT_TRUE(w->CompanyInfoSheet->compname->currentText().isEmpty());
    EXPECT_TRUE(dialogs.calls.isEmpty());
    EXPECT_TRUE(w->model().GWide.SitesDir.endsWith(QLatin1String("/sites/")));
    EXPECT_EQ(w->model().GWide.UpdatesDir, dir.path() + QStringLiteral("sites/updates/"));
}

// The program folder holds passwords: made 0700 when the program makes it;
// one that exists is left as its owner set it.
TEST(ProgramFolder, CreatedForItsOwnerOnly)
{
    QTemporaryDir root;
    const QString fresh = root.filePath(QStringLiteral("a/b/postrix/"));
    ASSERT_TRUE(platform::createProgramFolder(fresh));
    // Group and other bits are joined into one mask, so a single check proves that none of them is
    // set on the new folder.
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                        QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    const QFileInfo made(fresh);
    EXPECT_TRUE(made.isDir());
    EXPECT_EQ(made.permissions() & others, QFileDevice::Permissions{});
    EXPECT_TRUE(made.permissions().testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));

    // A folder that exists already must keep exactly the mode it had before the call.
    const QString existing = root.filePath(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkdir(existing));
    const QFileDevice::Permissions mode = QFileInfo(existing).permissions();
    EXPECT_TRUE(platform::createProgramFolder(existing));
    EXPECT_EQ(QFileInfo(existing).permissions(), mode);

    const QString file = root.filePath(QStringLiteral("file"));
    // Opening for writing creates an empty file; it is closed again when the temporary `QFile`
    // goes out of scope.
    QFile(file).open(QIODevice::WriteOnly);
    // A path that runs through a plain file cannot become a folder, and an empty path fails as
    // well.
    EXPECT_FALSE(platform::createProgramFolder(file + QStringLiteral("/")));
    EXPECT_FALSE(platform::createProgramFolder(QString()));
}

TEST_F(ShellTest, OnlyTheMissingNestedFolderIsCreated)
{
    // Writing `Sites.dat` first makes `sites` exist, so only `sites/updates` is missing; the
    // file's unchanged bytes show that creating the child left the parent alone.
    dir.write(QStringLiteral("sites/Sites.dat"), "Alpha\r\n");
    start();
    EXPECT_TRUE(QFileInfo(dir.file(QStringLiteral("sites/updates"))).isDir());
    EXPECT_EQ(dir.read(QStringLiteral("sites/Sites.dat")), QByteArray("Alpha\r\n"));
}

TEST_F(ShellTest, FrameHasCaptionPagesAndMenu)
{
    TMainFrm* w = start();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Postrix 2.03"));
    // This client area of 596 by 408 is also the limit the settings dialog must fit within.
    EXPECT_EQ(w->centralWidget()->size(), QSize(596, 408));
    const QStringList expected{QStringLiteral("Company Info"), QStringLiteral("App Info"), QStringLiteral("Sites"),
                               QStringLiteral("Submit"), QStringLiteral("Site Builder")};
    QStringList captions;
    for (int i = 0; i < w->PageControl1->count(); ++i)
        captions << w->PageControl1->tabText(i);
    EXPECT_EQ(captions, expected);
    QStringList file;
    // Separators are recorded as "-", so the expected list pins their positions between the items
    // as well.
    for (QAction* a : w->filepd->actions())
        file << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(file, (QStringList{QStringLiteral("&Settings"), QStringLiteral("&View Reports"), QStringLiteral("-"),
                                 QStringLiteral("Import PAD File..."), QStringLiteral("Export PAD File..."),
                                 QStringLiteral("-"), QStringLiteral("&Update Data Files"), QStringLiteral("-"),
                                 QStringLiteral("Default FTP Script"), QStringLiteral("Default Email Scripts"),
                                 QStringLiteral("-"), QStringLiteral("E&xit")}));
    EXPECT_EQ(w->About2->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_A));
    // The frame offers no maximize button.
    EXPECT_FALSE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
}

TEST_F(ShellTest, TheWindowOpensCentredOnTheScreen)
{
    TMainFrm* w = start();
    const QRect screen = w->screen()->availableGeometry();
    const QPoint offset = w->frameGeometry().center() - screen.center();
    // A tolerance of 2 pixels, in Manhattan distance, allows for halving odd window or screen
    // sizes.
    EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << "," << offset.y();
}

// The menu's shortcut wins over an edit's own Ctrl+A (select all), as the
// menu shortcut does on the system the program comes from.
TEST_F(ShellTest, CtrlAOpensTheAboutBoxAlsoFromAnEdit)
{
    TMainFrm* w = start();
    // Shortcuts only reach an active window, so the test waits for activation before pressing
    // keys.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QStringList opened;
    // Each modal form is recorded by object name and rejected, so it closes at once and the next
    // key press can follow.
    dialogs.onModal = [&](QDialog& form) {
        opened << form.objectName();
        return int(QDialog::Rejected);
    };
    // With text in the edit, a select-all would leave selected text behind, which the last check
    // rules out.
    w->CompanyInfoSheet->conname->setText(QStringLiteral("Jane"));
    // The keys go once to an edit, which has its own Ctrl+A, and once to the tab bar, which has
    // none; both must open the About box.
    for (QWidget* focus : std::initializer_list<QWidget*>{w->CompanyInfoSheet->conname, w->PageControl1->tabBar()}) {
        focus->setFocus();
        // The key click goes to the focused widget, so it waits until focus has really arrived
        // there.
        ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == focus; }));
        QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
    }
    EXPECT_EQ(opened, (QStringList{QStringLiteral("AboutBox"), QStringLiteral("AboutBox")}));
    EXPECT_FALSE(w->CompanyInfoSheet->conname->hasSelectedText());
}

TEST_F(ShellTest, CloseWithCleanMarksAsksNothing)
{
    start();
    // `closeMain()` returns true when the window closed; with nothing unsaved, no question comes
    // up.
    EXPECT_TRUE(closeMain());
    EXPECT_TRUE(dialogs.calls.isEmpty());
}

TEST_F(ShellTest, ClosePromptsInOrderAndCancelKeepsTheWindowOpen)
{
    // A saved company on disk, whose contact field the edit then changes, makes the company prompt
    // appear.
    dir.write(QStringLiteral("companies/companies.dat"), "Acme\r\n");
    dir.write(QStringLiteral("companies/Acme.dat"), "[COMPANY]\r\nCONAME=Acme\r\nCONTACT=Old\r\n");
    TMainFrm* w = start();
    w->CompanyInfoSheet->conname->setText(QStringLiteral("New Contact"));
    w->model().AppSaved = false;
    w->model().SiteSelectionChanged = true;
    w->model().EngineSaved = false;
    // Yes to the first prompt saves the company; Cancel at the second stops the close, which the
    // false result and the visible window confirm.
    dialogs.answers << Answer::Yes << Answer::Cancel;
    EXPECT_FALSE(closeMain());
    // The Yes was carried out before the Cancel: the company file now holds the new contact.
    EXPECT_EQ(platform::IniFile(dir.file(QStringLiteral("companies/Acme.dat")))
                  .readString(QStringLiteral("COMPANY"), QStringLiteral("CONTACT")),
              QStringLiteral("New Contact"));
    ASSERT_EQ(dialogs.calls.size(), 2);
    EXPECT_EQ(dialogs.calls[0].kind, QStringLiteral("yesNoCancel"));
    EXPECT_EQ(dialogs.calls[0].text, QStringLiteral("Would you like to save Changed Company Info?"));
    EXPECT_TRUE(dialogs.calls[0].beepBefore);
    EXPECT_TRUE(dialogs.calls[1].beepBefore);
    EXPECT_TRUE(w->model().CompanySaved);  // the Yes at the first prompt was done
    EXPECT_TRUE(w->isVisible());

    dialogs.clear();
    dialogs.answers << Answer::No << Answer::No << Answer::No;
    // The company is marked unsaved again, so the company prompt returns on this second close.
    w->model().CompanySaved = false;
    EXPECT_TRUE(closeMain());
    // Answering No to each prompt lets the close go through; the recorded texts fix the order of
    // the questions.
    EXPECT_EQ(dialogs.texts(), (QStringList{QStringLiteral("Would you like to save Changed Company Info?"),
                                            QStringLiteral("Would you like to save ?"),
                                            QStringLiteral("Would you like to save Site Engine Info?"),
                                            QStringLiteral("Would you like to save Added/Changed Engine Info?")}));
}

TEST_F(ShellTest, CloseWithoutPromptsSkipsEveryQuestion)
{
    TMainFrm* w = start();
    w->model().CompanySaved = false;
    // `CloseWithoutPrompts` overrides the unsaved company, so the window closes without one
    // question.
    w->model().CloseWithoutPrompts = true;
    EXPECT_TRUE(closeMain());
    EXPECT_TRUE(dialogs.calls.isEmpty());
}

TEST_F(ShellTest, PagesCannotChangeWhilePosting)
{
    TMainFrm* w = start();
    w->model().Posting = true;
    // Index 3 is the Submit page; while posting, the guard keeps the page at index 0, Company
    // Info, and shows one message with a beep.
    w->PageControl1->setCurrentIndex(3);
    EXPECT_EQ(w->PageControl1->currentIndex(), 0);
    ASSERT_EQ(dialogs.calls.size(), 1);
    EXPECT_EQ(dialogs.calls[0].text, QStringLiteral("Tab Change Not Allowed While Posting!"));
    EXPECT_TRUE(dialogs.calls[0].beepBefore);
    w->model().Posting = false;
}

TEST_F(ShellTest, AppInfoWithoutCompanyLeadsToNewCompany)
{
    TMainFrm* w = start();
    w->PageControl1->setCurrentWidget(w->AppInfoSheet);
    EXPECT_EQ(w->PageControl1->currentWidget(), w->CompanyInfoSheet);
    // At least one call is required, because more dialogs may follow the first; only the first is
    // checked.
    ASSERT_GE(dialogs.calls.size(), 1);
    EXPECT_EQ(dialogs.calls[0].kind, QStringLiteral("errorMessage"));
    EXPECT_EQ(dialogs.calls[0].text, QStringLiteral("You have not entered your company info. Please do so now!"));
    EXPECT_TRUE(dialogs.calls[0].beepBefore);
}

TEST_F(ShellTest, SettingsDialogShowsDefaultsWithoutAFile)
{
    TMainFrm* w = start();
    TSettingsForm form(w->model(), w);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Settings"));
    EXPECT_TRUE(form.smtpedit->text().isEmpty());
    // With no settings file, the dialog shows port 80, 3 retries, a 60 second timeout and 1 site
    // at once.
    EXPECT_EQ(form.portedit->text(), QStringLiteral("80"));
    EXPECT_EQ(form.MaxRetrySpin->value(), 3);
    EXPECT_EQ(form.HTTPTimeOutSpin->value(), 60);
    EXPECT_EQ(form.SitesAtOnceSpin->value(), 1);
    form.smtpedit->setText(QStringLiteral("mail.example"));
    form.OkBtnClick();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    // Ok writes the exact bytes with CRLF line ends and keys in this order; `SitesAtOnce` and the
    // mail log-on keys are not written at their defaults.
    EXPECT_EQ(dir.read(QStringLiteral("settings.dat")),
              QByteArray("[SETTINGS]\r\nSMTP=mail.example\r\nEMAIL=\r\nNAME=\r\nPROXY=\r\nPORT=80\r\n"
                         "FTPRetries=3\r\nHTTPTimeOut=60\r\n"));
    // The timer's interval is in milliseconds: a 60 second timeout times 1000 gives 60000.
    EXPECT_EQ(w->model().HTTPTimer->interval(), 60000);
}

TEST_F(ShellTest, SettingsSpinsClampAndCancelWritesNothing)
{
    // The section is written in mixed case, and the values are still read. A timeout of 5 is
    // raised to 10, giving a 10000 ms interval, and 99 retries are cut to 50.
    dir.write(QStringLiteral("settings.dat"), "[Settings]\r\nHTTPTimeOut=5\r\nFTPRetries=99\r\nSMTP=a\r\n");
    TMainFrm* w = start();
    EXPECT_EQ(w->model().HTTPTimer->interval(), 10000);  // read within the dialog's range
    const QByteArray before = dir.read(QStringLiteral("settings.dat"));
    {
        TSettingsForm form(w->model(), w);
        EXPECT_EQ(form.HTTPTimeOutSpin->value(), 10);
        EXPECT_EQ(form.MaxRetrySpin->value(), 50);
        form.smtpedit->setText(QStringLiteral("changed"));
        // Cancel leaves the file's bytes and the model's SMTP value untouched, although the edit
        // was changed.
        form.CancelBtn->click();
        EXPECT_EQ(form.result(), QDialog::Rejected);
    }
    EXPECT_EQ(dir.read(QStringLiteral("settings.dat")), before);
    EXPECT_EQ(w->model().Settings.SMTP, QStringLiteral("a"));
    TSettingsForm form(w->model(), w);
    // Ok then writes back the value as clamped, 10, not the 5 that the file held.
    form.OkBtnClick();
    EXPECT_EQ(platform::IniFile(dir.file(QStringLiteral("settings.dat")))
                  .readInteger(QStringLiteral("SETTINGS"), QStringLiteral("HTTPTimeOut"), 0),
              10);
}

// Sites at once: read within 1..16 at start-up, and what the dialog's Ok
// saves is what the next run sees, without a restart.
TEST_F(ShellTest, SettingsSitesAtOnceReachesTheModelAndTheFile)
{
    dir.write(QStringLiteral("settings.dat"), "[SETTINGS]\r\nSMTP=a\r\nSitesAtOnce=40\r\n");
    TMainFrm* w = start();
    // 40 in the file is cut to 16, the spin's maximum, at start-up already.
    EXPECT_EQ(w->model().Settings.SitesAtOnce, 16);
    TSettingsForm form(w->model(), w);
    EXPECT_EQ(form.SitesAtOnceSpin->value(), 16);
    EXPECT_EQ(form.SitesAtOnceSpin->minimum(), 1);
    EXPECT_EQ(form.SitesAtOnceSpin->maximum(), 16);
    form.SitesAtOnceSpin->setValue(8);
    // Ok sets the model's value straight away, besides writing the key to the file.
    form.OkBtnClick();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(w->model().Settings.SitesAtOnce, 8);
    EXPECT_TRUE(dir.read(QStringLiteral("settings.dat")).contains("\r\nSitesAtOnce=8\r\n"));
}

TEST_F(ShellTest, SettingsBadPortIsSavedThenRefused)
{
    TMainFrm* w = start();
    TSettingsForm form(w->model(), w);
    struct Case {
        const char* port;
        const char* error;
    };
    // "8o" is not a number, and 70000 is above the largest port, 65535; each one makes Ok throw a
    // `FileError` with its message.
    for (const Case& c : {Case{"8o", "'8o' is not a valid integer value"}, Case{"70000", "Range check error"}}) {
        form.portedit->setText(QLatin1String(c.port));
        try {
            form.OkBtnClick();
            ADD_FAILURE() << "no error for " << c.port;
        } catch (const platform::FileError& e) {
            EXPECT_EQ(e.message(), QLatin1String(c.error));
        }
        EXPECT_NE(form.result(), QDialog::Accepted);
        // The file still holds the bad port text afterwards, so the value is written before the
        // check refuses it.
        EXPECT_EQ(platform::IniFile(dir.file(QStringLiteral("settings.dat")))
                      .readString(QStringLiteral("SETTINGS"), QStringLiteral("PORT")),
                  QLatin1String(c.port));
    }
}

// The mail log-on beside the server: shown from the file (a port given as
// host:port too), written back only where set, the file kept to its owner.
TEST_F(ShellTest, SettingsMailSecurityAndLogOn)
{
    // A server given as host:port puts 2525 into the separate port spin.
    dir.write(QStringLiteral("settings.dat"), "[SETTINGS]\r\nSMTP=mail.example:2525\r\n");
    TMainFrm* w = start();
    {
        TSettingsForm form(w->model(), w);
        EXPECT_EQ(form.SMTPPortSpin->value(), 2525);
        EXPECT_EQ(form.SMTPPortSpin->minimum(), 1);
        EXPECT_EQ(form.SMTPPortSpin->maximum(), 65535);
        EXPECT_EQ(form.SMTPSecurityCombo->currentText(), QStringLiteral("None"));
        EXPECT_EQ(form.SMTPPasswordEdit->echoMode(), QLineEdit::Password);
        // Every control visible within the size of the main window's client area.
        form.show();
        // The dialog must fit inside the main window's client area of 596 by 408.
        EXPECT_LE(form.width(), 596);
        EXPECT_LE(form.height(), 408);
        for (QWidget* control : std::initializer_list<QWidget*>{
                 form.smtpedit, form.SMTPPortSpin, form.SMTPSecurityCombo, form.SMTPUserEdit, form.SMTPPasswordEdit,
                 form.emailedit, form.nameedit, form.proxyedit, form.portedit, form.MaxRetrySpin, form.HTTPTimeOutSpin,
                 form.SitesAtOnceSpin, form.OkBtn, form.CancelBtn}) {
            EXPECT_TRUE(control->isVisible()) << qPrintable(control->objectName());
            // Each control's rectangle, mapped into form coordinates, must lie wholly inside the
            // form.
            const QRect inForm(control->mapTo(&form, QPoint()), control->size());
            EXPECT_TRUE(form.rect().contains(inForm)) << qPrintable(control->objectName());
        }
        form.hide();
        // Ok with nothing new set must not add the port or password keys to the file.
        form.OkBtnClick();
        const QByteArray file = dir.read(QStringLiteral("settings.dat"));
        EXPECT_FALSE(file.contains("SMTPPort")) << "nothing new set, nothing new written: " << file.constData();
        EXPECT_FALSE(file.contains("SMTPPassword"));
    }
    {
        // SSL/TLS moves the default port along, and back.
        TSettingsForm form(w->model(), w);
        form.SMTPPortSpin->setValue(25);
        // Index 2 is SSL/TLS: the default port 25 moves to 465, and index 1, STARTTLS, moves it
        // back to 25.
        form.SMTPSecurityCombo->setCurrentIndex(2);
        EXPECT_EQ(form.SMTPPortSpin->value(), 465);
        form.SMTPSecurityCombo->setCurrentIndex(1);
        EXPECT_EQ(form.SMTPPortSpin->value(), 25);
        form.SMTPPortSpin->setValue(2525);
        form.SMTPSecurityCombo->setCurrentIndex(2);
        EXPECT_EQ(form.SMTPPortSpin->value(), 2525) << "a port of the user's own stays";
    }
    {
        TSettingsForm form(w->model(), w);
        form.SMTPPortSpin->setValue(587);
        form.SMTPSecurityCombo->setCurrentIndex(1);
        form.SMTPUserEdit->setText(QStringLiteral("jane"));
        // Leading and trailing spaces, a non-ASCII letter and quotes must all come back from the
        // file unchanged.
        form.SMTPPasswordEdit->setText(QStringLiteral(" p\u00e4ss \"w\" "));
        form.OkBtnClick();
        EXPECT_EQ(form.result(), QDialog::Accepted);
    }
    const platform::IniFile ini(dir.file(QStringLiteral("settings.dat")));
    const QString section = QStringLiteral("SETTINGS");
    EXPECT_EQ(ini.readInteger(section, QStringLiteral("SMTPPort"), 0), 587);
    EXPECT_EQ(ini.readInteger(section, QStringLiteral("SMTPSecurity"), 0), 1);
    EXPECT_EQ(ini.readString(section, QStringLiteral("SMTPUser")), QStringLiteral("jane"));
    EXPECT_EQ(ini.readString(section, QStringLiteral("SMTPPassword")), QStringLiteral(" p\u00e4ss \"w\" "));
    // After a password is saved, neither group nor others may read or write the settings file.
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                        QFileDevice::WriteOther;
    EXPECT_EQ(QFileInfo(dir.file(QStringLiteral("settings.dat"))).permissions() & others, QFileDevice::Permissions{});

    TSettingsForm form(w->model(), w);
    EXPECT_EQ(form.SMTPPortSpin->value(), 587);
    EXPECT_EQ(form.SMTPSecurityCombo->currentText(), QStringLiteral("STARTTLS"));
    EXPECT_EQ(form.SMTPPasswordEdit->text(), QStringLiteral(" p\u00e4ss \"w\" "));
    // A password the file cannot hold is refused before anything is written.
    const QByteArray before = dir.read(QStringLiteral("settings.dat"));
    // These characters cannot be held by the file, going by the error message; the server edit
    // changes too, to show that nothing at all gets written.
    form.SMTPPasswordEdit->setText(QStringLiteral("\u4e2d\u6587"));
    form.smtpedit->setText(QStringLiteral("other.example"));
    try {
        form.OkBtnClick();
        ADD_FAILURE() << "no error for a password the file cannot hold";
    } catch (const platform::FileError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("The SMTP password holds a character that the settings file cannot store"));
    }
    EXPECT_NE(form.result(), QDialog::Accepted);
    EXPECT_EQ(dir.read(QStringLiteral("settings.dat")), before);
}

TEST_F(ShellTest, StartupPortFromFileFallsBackTo80)
{
    struct Case {
        const char* text;
        int port;
    };
    // Only a decimal number from 1 to 65535 is taken; hex, letters, a negative number, 65536 and
    // an empty text all fall back to 80, while 65535 itself is kept.
    for (const Case& c : {Case{"8080", 8080}, Case{"0x50", 80}, Case{"abc", 80}, Case{"-1", 80}, Case{"65536", 80},
                          Case{"", 80}, Case{"65535", 65535}})
        EXPECT_EQ(settings_file::startupPort(QLatin1String(c.text)), c.port) << c.text;
}

TEST_F(ShellTest, GarbageSettingsFileLoadsWithDefaults)
{
    // The explicit length of 40 keeps the leading zero byte from ending the data; 40 covers
    // exactly the bytes up to the CRLF after PORT.
    QByteArray garbage("\x00\xff\xfe[SETTINGS\r\n=\r\nHTTPTimeOut=abc\r\nPORT\r\n", 40);
    // A line of 200000 characters precedes a second section whose SMTP value is 5000 characters
    // long.
    garbage += QByteArray(200000, 'x') + "\r\n[SETTINGS]\r\nSMTP=" + QByteArray(5000, 'y') + "\r\n";
    dir.write(QStringLiteral("settings.dat"), garbage);
    TMainFrm* w = start();
    // The bad timeout falls back to 60 and the retries to 3, while the SMTP value is kept to 1023
    // characters.
    EXPECT_EQ(w->model().Settings.HTTPTimeOut, 60);
    EXPECT_EQ(w->model().Settings.FTPRetries, 3);
    EXPECT_EQ(w->model().Settings.SMTP.size(), 1023);
}

TEST_F(ShellTest, UseGridLinesIsWrittenFromTheSitesCheckBox)
{
    TMainFrm* w = start();
    w->SitesSheet->UseGridLinesChk->click();
    EXPECT_TRUE(w->SitesSheet->gridLines());
    EXPECT_TRUE(w->model().UseGridLines);
    // No settings file existed before, so the click writes a file holding only this one key.
    EXPECT_EQ(dir.read(QStringLiteral("settings.dat")), QByteArray("[SETTINGS]\r\nUseGridLines=1\r\n"));
}

TEST_F(ShellTest, ErrorDialogShowsItsTextsAndDefaultInstruction)
{
    TErrorForm form;
    // The first text is not the window title, which reads "ERROR" whatever is passed; an empty
    // instruction gets the default wording.
    form.setTexts(QStringLiteral("TITLE"), QStringLiteral("message"), QString());
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("ERROR"));
    EXPECT_EQ(form.InstructionLbl->text(), QStringLiteral("Please click OK to continue..."));
    EXPECT_EQ(form.OkBtn->text(), QStringLiteral("&Ok"));
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST_F(ShellTest, ExceptionEscapingAHandlerIsShownInTheErrorBox)
{
    start();
    // The exception is thrown from a timer slot on the main window; the event loop must catch it
    // and show it once, with its message.
    QTimer::singleShot(0, main(), [] { throw platform::FileError::unableToWrite(QStringLiteral("/x/y.dat")); });
    ASSERT_TRUE(waitUntil([&] { return !dialogs.calls.isEmpty(); }));
    ASSERT_EQ(dialogs.calls.size(), 1);
    EXPECT_EQ(dialogs.calls[0].kind, QStringLiteral("exception"));
    EXPECT_EQ(dialogs.calls[0].text, QStringLiteral("Unable to write to /x/y.dat"));
}

TEST_F(ShellTest, HomePagesAndHelpOpenInTheBrowser)
{
    TMainFrm* w = start();
    w->Help1->trigger();
    w->PostrixHomePage1->trigger();
    ASSERT_EQ(dialogs.calls.size(), 2);
    // The guide that ships with the program; the data folder gets no copy of it.
    EXPECT_EQ(QUrl(dialogs.calls[0].text).toLocalFile(), shippedDataDir() + QStringLiteral("help/Postrix.html"));
    EXPECT_FALSE(dir.exists(QStringLiteral("Postrix.html")));
    EXPECT_TRUE(dialogs.calls[1].text.startsWith(QLatin1String("https://")));
}

// The browser gets the URL as the dialogs seam hands it on: parsed by QUrl.
TEST(HelpGuide, TheGuideOfAFolderWhoseNameLooksLikeURLSyntax)
{
    // A folder name holding '#', '%25', '?', '=' and a bare '%' must come back as the same local
    // path, with no fragment split off.
    const QString guide = QStringLiteral("/opt/Tools #1 100%25 ?x=%/Postrix.html");
    const QUrl top(guideUrl(guide));
    EXPECT_EQ(top.toLocalFile(), guide) << qPrintable(top.toString());
    EXPECT_TRUE(top.fragment().isEmpty());
    // With a context number the URL gains a "context-N" fragment, and the path still comes back
    // whole.
    for (int context : {1000, 1004, 1006}) {
        const QUrl page(guideUrl(guide, context));
        EXPECT_EQ(page.toLocalFile(), guide);
        EXPECT_EQ(page.fragment(), QStringLiteral("context-%1").arg(context));
    }
}

TEST(NameRules, NamesThatCannotBeFileNames)
{
    // Path separators of either kind, "." and "..", and a tab are refused; a leading run of dots
    // before other text and an inner dot are allowed.
    for (const char* bad : {"a/b", "a\\b", ".", "..", "tab\there"})
        EXPECT_FALSE(platform::files::invalidFileNameReason(QString::fromUtf8(bad)).isEmpty()) << bad;
    for (const char* good : {"Acme", "Acme Inc.", "...x", "a.b"})
        EXPECT_TRUE(platform::files::invalidFileNameReason(QString::fromUtf8(good)).isEmpty()) << good;
}

TEST_F(ShellTest, TheSplashWaitSleepsUntilItsTimerEnds)
{
    // Built directly instead of with `start()`, so the splash is reached before the wait for it.
    static_cast<platform::Application*>(QApplication::instance())->setDialogs(&dialogs);
    program = std::make_unique<Program>(dialogs, clock, dir.path());
    ASSERT_TRUE(program->create(true));
    TSplashFrm* splash = program->splash();
    ASSERT_NE(splash, nullptr);
    // The loading may already have outlasted the timer: start its 300 ms afresh.
    splash->Showing = true;
    splash->Timer1->start();
    // The thread's own CPU time tells sleeping from spinning: a busy wait would use about as much
    // CPU as wall time.
    auto threadCpuMs = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
    };
    QElapsedTimer wall;
    wall.start();
    const double cpuBefore = threadCpuMs();
    program->waitForSplash();
    const double cpu = threadCpuMs() - cpuBefore;
    EXPECT_FALSE(splash->Showing);
    // At least 250 ms of wall time for the 300 ms timer leaves some slack, while under 50 ms of
    // CPU shows the thread slept through the wait.
    EXPECT_GE(wall.elapsed(), 250);
    EXPECT_LT(cpu, 50.0) << "of " << wall.elapsed() << " ms waited";
}

TEST_F(ShellTest, ReportPicturesAreWrittenWhenMissingAndKeptWhenPresent)
{
    dir.write(QStringLiteral("images/back.jpg"), "mine");
    start();
    // A picture already present keeps its bytes; a missing one is written, starting with the JPEG
    // start marker FF D8.
    EXPECT_EQ(dir.read(QStringLiteral("images/back.jpg")), QByteArray("mine"));
    EXPECT_TRUE(dir.read(QStringLiteral("images/pxsr.jpg")).startsWith("\xff\xd8"));
}

TEST_F(ShellTest, ViewReportsWithoutReportsSaysSo)
{
    TMainFrm* w = start();
    // With an empty reports folder, the menu item only shows the message, once.
    w->Mnu_Reports->trigger();
    ASSERT_EQ(dialogs.calls.size(), 1);
    EXPECT_EQ(dialogs.calls[0].text, QStringLiteral("No Reports Found"));
}
