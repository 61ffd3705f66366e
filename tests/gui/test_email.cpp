// The e-mail submission of a site and its copy, against the real SMTP test
// server, on the real main window (its fields, expander and dialogs seam).
#include "MailDecode.h"
#include "ProgramFixture.h"
#include "WindowRunHost.h"
#include "ServerProcess.h"

#include "engines/EngineFiles.h"
#include "platform/Clock.h"
#include "platform/TextFile.h"
#include "profiles/AppInfoPage.h"
#include "reports/TReportsFrm.h"
#include "run/EmailPath.h"
#include "run/RunHost.h"
#include "run/SubmitPage.h"
#include "run/TSetupDlg.h"
#include "selection/SiteSelection.h"
#include "selection/SitesPage.h"
#include "model/TGWide.h"

#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// The site every EmailPathTest message is for; TestHost returns it as the current site and also
// keeps it as rows[2], so row 2, which the tests pass to SubmitByEmail, names the same site both
// ways.
const QString Site = QStringLiteral("Shareware Depot");
// Put into the "conmail" field; the copy of a message goes to this address, and the log line of a
// sent copy starts with it.
const QString Contact = QStringLiteral("author@acme.example");
// Recipient of the site's new-program messages, set as emailToName on the engine in SetUp.
const QString SiteAddress = QStringLiteral("submit@depot.example");
// Written into services.ini as ProductHomePage; the tests expect it to end the second footer line
// of the site's message, right after TEmailPath::FooterLine2Start.
const QString HomePage = QStringLiteral("https://home.example/postrix/");

// The run as a path sees it, recording what the path does to the Submit page.
class TestHost final : public WindowRunHost {
public:
    // Opens a run, sets the current site and starts the EMAIL page, in that order, before any path
    // call, so the page lines the path writes afterwards can be read back from XferMemo by
    // pageLines.
    TestHost(TMainFrm& main, const QString& programDir, const platform::Clock& clock)
        : WindowRunHost(main),
          reports_(programDir + QStringLiteral("reports/"), programDir + QStringLiteral("images/"), clock) {
        reports_.BeginRun(QStringLiteral("PhotoTidy"));
        reports_.CurrentSite = Site;
        reports_.BeginPage(QStringLiteral("EMAIL"));
    }

    // The host keeps its own reports frame and records log and FTP lines in the public lists
    // below, where the tests read them back.
    TReportsFrm& reports() override { return reports_; }
    void AddLogLine(const QString& text) override { log << text; }
    void AddFtpLine(const QString& text) override { ftp << text; }
    QStringList ftpLines() const override { return ftp; }
    // Skip is driven by the tests through the public flag; Cancel is never requested, so only Skip
    // or the path's own cancel() can stop a send.
    bool SkipRequested() const override { return skip; }
    bool CancelRequested() const override { return false; }
    QString currentSiteName() const override { return Site; }
    // The current row is fixed at 2; rowSite reads rows by index, and an index outside the list
    // gives an empty string through QList::value.
    int CurrentRow() const override { return 2; }
    QString rowSite(int row) const override { return rows.value(row); }
    // The HTTP and FTP status setters, and the mail byte counter, do nothing because no test
    // checks them.
    void setHttpStatus(const QString&) override {}
    void setMailStatus(const QString& text) override { mailStatus << text; }
    void setFtpStatus(const QString&) override {}
    void setHttpBytes(const QString&) override {}
    // Every percentage is kept in order, so a test can check both that 100 was reached and that
    // the last value reset the bar to 0.
    void setMailProgress(int percent) override { progress << percent; }
    QStringList& xfer() override { return xfer_; }

    // The texts of the page lines written so far.
    QStringList pageLines() const {
        // Keeps only the text of each page line. A line such as "<p><small>[t] - Mail
        // Sent</font></small></p>" gives "Mail Sent": everything after the first "] - " is taken,
        // and then the 19 characters of the closing tags are cut from the end.
        QStringList lines;
        const QString start = QStringLiteral("] - ");
        for (const QString& line : reports_.XferMemo) {
            const qsizetype at = line.indexOf(start);
            // The separator must appear after index 0; a line that starts with "] - " or lacks it
            // is not taken as a message line.
            if (line.startsWith(QLatin1String("<p><small>")) && at > 0)
                lines << line.mid(at + start.size()).chopped(QStringLiteral("</font></small></p>").size());
        }
        return lines;
    }
    // Resets only what one send adds (log, mail status, progress and page lines), so each send of
    // a loop is compared alone; ftp, rows and skip keep their values.
    void clear() {
        log.clear();
        mailStatus.clear();
        progress.clear();
        reports_.XferMemo.clear();
    }

    QStringList log;
    QStringList ftp;
    QStringList mailStatus;
    QList<int> progress;
    // Three sites with Site third, so that rowSite(CurrentRow()) equals currentSiteName().
    QStringList rows{QStringLiteral("Alpha Files"), QStringLiteral("Beta Soft"), Site};
    bool skip = false;

private:
    // Built in the constructor from the program folder; pageLines reads its XferMemo and clear()
    // empties it.
    TReportsFrm reports_;
    QStringList xfer_;
};

// Gives deterministic test content: byte i is (i * 131 + seed) mod 256, e.g. seed 1 and i = 2 give
// 263 mod 256 = 7. Because 131 and 256 share no factor, each run of 256 bytes holds every byte
// value, and different seeds make the files differ.
QByteArray bytes(qsizetype size, char seed) {
    QByteArray data(size, '\0');
    for (qsizetype i = 0; i < size; ++i)
        data[i] = static_cast<char>((i * 131 + seed) % 256);
    return data;
}

// The six log lines of one successful send, in order; last is the line naming what was mailed and
// to whom.
QStringList sentLines(const QString& last) {
    return {QStringLiteral("Opening SMTP Connection"), QStringLiteral("Preparing Message"),
            QStringLiteral("Sending Message"),         QStringLiteral("Mail Sent"),
            QStringLiteral("Closing SMTP Connection"), last};
}

// Sets a field of the main window by object name; a field that a page
// does not have yet is added as a line edit.
void setField(TMainFrm& main, const char* name, const QString& text) {
    // Looks the field up anywhere below the main window, by the object name the program uses.
    QWidget* widget = main.findChild<QWidget*>(QLatin1String(name));
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        // An editable combo takes the text directly; a fixed one is emptied and given the text as
        // its only, selected item, so currentText() returns it.
        if (combo->isEditable()) {
            combo->setEditText(text);
        } else {
            combo->clear();
            combo->addItem(text);
            combo->setCurrentIndex(0);
        }
        return;
    }
    auto* edit = qobject_cast<QLineEdit*>(widget);
    // When the name belongs to no line edit, a hidden line edit with that name is made a child of
    // the main window, so a later lookup by the same name from the main window can find it.
    if (!edit) {
        edit = new QLineEdit(&main);
        edit->setObjectName(QLatin1String(name));
        edit->hide();
    }
    edit->setText(text);
}

class EmailPathTest : public ProgramFixture {
protected:
    // services.ini must exist before start() launches the program; host and path need main(), so
    // they are made afterwards, host before path because the path is built on *host.
    void SetUp() override {
        dir.write(QStringLiteral("services.ini"), "[SERVICES]\r\nProductHomePage=" + HomePage.toLatin1() + "\r\n");
        start();
        host = std::make_unique<TestHost>(*main(), dir.path(), clock);
        path = std::make_unique<TEmailPath>(*host, main());

        // The tests set the site's engine directly on the model; engine() below returns this same
        // object, so later changes in a test reach the path.
        SiteEngine& engine = main()->model().GWide.EngBuild->Engine;
        // Emptied first so that only the values set here, and those a test sets, describe the
        // site.
        engine.clear();
        engine.siteName = Site;
        engine.useEmail = true;
        engine.emailToName = SiteAddress;
        engine.emailToNameUpdate = QStringLiteral("updates@depot.example");
        // %COMPNAME% in subjects and scripts is filled from the "compname" field set below, which
        // is why the expected texts read "Acme Software".
        engine.emailSubject = QStringLiteral("New: %COMPNAME%");
        engine.emailNewScript = QStringLiteral("Company: %COMPNAME%\r\nThanks\r\n");
        engine.emailUpdateScript = QStringLiteral("Update from %COMPNAME%\r\n");
        setField("compname", QStringLiteral("Acme Software"));
        setField("conmail", Contact);
    }

    // The path goes first, then the host it was built on, and both before the fixture closes the
    // program they refer to.
    void TearDown() override {
        path.reset();
        host.reset();
        ProgramFixture::TearDown();
    }

    void setField(const char* name, const QString& text) { ::setField(*main(), name, text); }

    // Starts the SMTP test server with the store folder as its first argument, then points the
    // path at its local port with a sender. Because ASSERT_TRUE leaves only this helper on
    // failure, the calling test goes on with no server.
    void startServer(const QStringList& options = {}) {
        server = std::make_unique<ServerProcess>();
        ASSERT_TRUE(server->start(QStringLiteral("smtp_server.py"), QStringList{store.path()} + options))
            << server->error().toStdString();
        // This sender shows up as mail_from in each envelope and as from_name in each decoded
        // message.
        path->setMailSetup(QStringLiteral("127.0.0.1:%1").arg(server->port()), QStringLiteral("jane@acme.example"),
                           QStringLiteral("Jane Author"));
    }

    // One .json file per message the server accepted, sorted by name; its count is the number of
    // messages delivered.
    QStringList stored() const {
        return QDir(store.path()).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    }
    // The server names its files by the number of the message, starting at 1, so message(n) and
    // envelope(n) belong to the n-th accepted send.
    DecodedMail message(int n) const { return decodeMailFile(store.filePath(QStringLiteral("%1.eml").arg(n))); }
    QJsonObject envelope(int n) const {
        QFile f(store.filePath(QStringLiteral("%1.json").arg(n)));
        // A missing file records a failure but still returns, giving an empty object whose checks
        // then fail too.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QJsonDocument::fromJson(f.readAll()).object();
    }
    // Writes under files/ in the program folder and returns the full path, which is what the
    // attachment fields hold.
    QString writeFile(const QString& name, const QByteArray& data) {
        dir.write(QStringLiteral("files/") + name, data);
        return dir.file(QStringLiteral("files/") + name);
    }
    SiteEngine& engine() { return main()->model().GWide.EngBuild->Engine; }

    // The folder the server stores accepted messages in; each test gets a new, empty one.
    QTemporaryDir store;
    std::unique_ptr<ServerProcess> server;
    std::unique_ptr<TestHost> host;
    std::unique_ptr<TEmailPath> path;
};

// One way the set-up file makes the path encode messages, and what the decoded mail must then
// show.
struct EncodingCase {
    const char* name;
    // An empty text means no postrix.ini is written.
    const char* setupFile; // postrix.ini, empty: none
    // "mime" or "uu", compared with the kind the decoder reports for each attachment.
    const char* kind;      // how the attachments arrive
    const char* charset;
};

class EmailEncodingTest : public EmailPathTest, public ::testing::WithParamInterface<EncodingCase> {};

// The site's message and its copy: recipients, subjects, body with and
// without the footer, attachments in order and intact, the copy without the
// archive, and the lines of both sends.
TEST_P(EmailEncodingTest, SiteMessageAndCopy) {
    const EncodingCase& c = GetParam();
    // A non-empty first character means the case has a set-up file to write.
    if (*c.setupFile)
        dir.write(QStringLiteral("postrix.ini"), c.setupFile);
    startServer();

    struct File {
        const char* field;
        QString name;
        QByteArray data;
    };
    // Listed in the order the attachments must arrive; the archive comes first, so files.mid(1) is
    // what the copy should carry. The text file has a blank in its name and CR-LF endings, both of
    // which must arrive unchanged.
    const QList<File> files{{"localpath", QStringLiteral("phototidy.zip"), bytes(70000, 1)},
                            {"GifFileEdit", QStringLiteral("icon.gif"), bytes(300, 2)},
                            {"IcoFileEdit", QStringLiteral("icon.ico"), bytes(766, 3)},
                            {"ScreenShotEdit", QStringLiteral("shot.png"), bytes(5000, 4)},
                            {"OtherFileEdit", QStringLiteral("read me.txt"), QByteArray("line one\r\nline two\r\n")}};
    for (const File& f : files)
        setField(f.field, writeFile(f.name, f.data));
    engine().emailAttachApplication = engine().emailAttachGif = engine().emailAttachIco = engine().emailAttachScreen =
        engine().emailAttachOther = true;
    // Leading blanks, a trailing blank before the accented word and non-ASCII letters; the
    // expected subject below loses only the leading blanks.
    engine().emailSubject = QStringLiteral("  Nouveau logiciel: %COMPNAME% \u00e9t\u00e9");
    // The leading blanks go, and the CR-LF endings arrive as LF, giving the body expected below.
    engine().emailNewScript = QStringLiteral("  Company: %COMPNAME%\r\nThanks\r\n");

    // A new-program message (true) for row 2, not a copy (false).
    EXPECT_TRUE(path->SubmitByEmail(true, 2, false));
    EXPECT_FALSE(path->sending());
    EXPECT_EQ(host->log, sentLines(Site + QStringLiteral(" E-Mailed Information.")));
    EXPECT_EQ(host->mailStatus,
              (QStringList{QStringLiteral("Preparing Email"), QStringLiteral("Preparing to mail to: ") + Site,
                           QStringLiteral("Preparing Mail"), QStringLiteral("Sending Mail..."),
                           QStringLiteral("Mail Sent")}));
    // The page lines differ from the log near the end: "Closing Connection" and "Connection
    // Closed" in place of "Closing SMTP Connection".
    const QStringList pages{QStringLiteral("Opening SMTP Connection"), QStringLiteral("Preparing Message"),
                            QStringLiteral("Sending Message"),         QStringLiteral("Mail Sent"),
                            QStringLiteral("Closing Connection"),      QStringLiteral("Connection Closed")};
    EXPECT_EQ(host->pageLines(), pages);
    EXPECT_TRUE(host->progress.contains(100));
    EXPECT_EQ(host->progress.last(), 0);
    // Only the host's records are cleared; the server's store is not, so the copy becomes message
    // 2.
    host->clear();

    EXPECT_TRUE(path->SubmitByEmail(true, 2, true));
    EXPECT_EQ(host->log, sentLines(Contact + QStringLiteral(" E-Mailed Copy.")));
    // The first two status lines of the copy are not checked; the rest name the contact as the
    // copy's recipient.
    EXPECT_EQ(host->mailStatus.mid(2),
              (QStringList{QStringLiteral("Preparing Mail Copy To: ") + Contact, QStringLiteral("Sending Mail Copy..."),
                           QStringLiteral("Mail Copy Sent")}));
    EXPECT_EQ(host->pageLines(), pages);

    ASSERT_EQ(stored().size(), 2);
    const QString subject = QStringLiteral("Nouveau logiciel: Acme Software \u00e9t\u00e9");
    const QString body = QStringLiteral("Company: Acme Software\nThanks\n");
    for (int n = 1; n <= 2; ++n) {
        SCOPED_TRACE(n);
        // Message 1 is the site's, message 2 the copy.
        const bool copy = n == 2;
        const QJsonObject env = envelope(n);
        EXPECT_EQ(env.value(QLatin1String("mail_from")).toString(), QStringLiteral("jane@acme.example"));
        // Each message has exactly one envelope recipient, the site or the contact.
        EXPECT_EQ(env.value(QLatin1String("rcpt_tos")).toArray(), QJsonArray{copy ? Contact : SiteAddress});

        const DecodedMail mail = message(n);
        EXPECT_EQ(mail.field("from_name"), QStringLiteral("Jane Author"));
        EXPECT_EQ(mail.field("to_address"), copy ? Contact : SiteAddress);
        // The copy's subject is the site's subject followed by " (Shareware Depot)".
        EXPECT_EQ(mail.field("subject"), copy ? subject + QStringLiteral(" (") + Site + QLatin1Char(')') : subject);
        EXPECT_EQ(mail.field("charset"), QLatin1String(c.charset));
        // The site's message is the body, then four more LFs (five in a row after "Thanks"), then
        // both footer lines, the second ending in the home page; the copy has no footer.
        const QString text = copy ? body
                                  : body + QStringLiteral("\n\n\n\n") + TEmailPath::FooterLine1 + QLatin1Char('\n') +
                                        TEmailPath::FooterLine2Start + HomePage + QLatin1Char('\n');
        // With MIME the text must match exactly; with uu the decoded text may go on past the
        // expected part, so only its start is compared and the first 600 characters are shown on
        // failure.
        if (QLatin1String(c.kind) == QLatin1String("mime"))
            EXPECT_EQ(mail.text, text);
        else
            EXPECT_TRUE(mail.text.startsWith(text)) << mail.text.left(600).toStdString();

        // The copy carries every attachment but the archive.
        const QList<File> expected = copy ? files.mid(1) : files;
        ASSERT_EQ(mail.attachments.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(mail.attachments[i].name, expected[i].name);
            EXPECT_EQ(mail.attachments[i].kind, QLatin1String(c.kind));
            // Compared with == inside EXPECT_TRUE so that a mismatch prints the file name and not
            // up to 70000 bytes.
            EXPECT_TRUE(mail.attachments[i].data == expected[i].data) << expected[i].name.toStdString();
        }
    }
}

// Only "CharSet" and "Encoding" of the set-up file count: its server and
// sender would otherwise send the messages elsewhere.
INSTANTIATE_TEST_SUITE_P(
    Encodings, EmailEncodingTest,
    ::testing::Values(EncodingCase{"DefaultMime", "", "mime", "us-ascii"},
                      EncodingCase{"UUCodeLatin1",
                                   "[Setup]\r\nServer=mail.invalid:2525\r\nEMail Address=other@else.example\r\n"
                                   "Name=Someone Else\r\nCharSet=1\r\nEncoding=1\r\n",
                                   "uu", "iso-8859-1"},
                      EncodingCase{"UnknownValuesAreDefaults", "[setup]\r\ncharset=7\r\nencoding=-1\r\n", "mime",
                                   "us-ascii"}),
    [](const ::testing::TestParamInfo<EncodingCase>& info) { return std::string(info.param.name); });

// Which subject, recipient and script a message gets.
TEST_F(EmailPathTest, SubjectRecipientAndScriptChoice) {
    startServer();
    // Wanted attachments whose fields are empty are left out without an error.
    engine().emailAttachGif = engine().emailAttachIco = engine().emailAttachScreen = engine().emailAttachOther = true;
    // Longer than the 255 characters a subject is cut to.
    const QString longText(300, QLatin1Char('s'));
    // Each case sets the two subjects, sends one message and names the subject it must carry.
    // Traced: a blank update subject does not fall back to "Plain" but gives "Submission"; an
    // unknown variable leaves the whole subject unexpanded, %COMPNAME% too; "long copy" is 250 + 2
    // + 15 + 1 = 268 characters once " (Shareware Depot)" is added, so the cut to 255 falls inside
    // the suffix.
    const struct {
        const char* name;
        bool isNew;
        bool isCopy;
        QString subject;
        QString subjectUpdate;
        QString expected;
    } cases[] = {
        {"new", true, false, QStringLiteral("New %COMPNAME%"), QStringLiteral("Upd"),
         QStringLiteral("New Acme Software")},
        {"update", false, false, QStringLiteral("New"), QStringLiteral("Update %COMPNAME%"),
         QStringLiteral("Update Acme Software")},
        {"update falls back", false, false, QStringLiteral("Plain"), QString(), QStringLiteral("Plain")},
        {"blank update subject", false, false, QStringLiteral("Plain"), QStringLiteral("   "),
         QStringLiteral("Submission")},
        {"empty", true, false, QString(), QStringLiteral("x"), QStringLiteral("Submission")},
        {"empty copy", true, true, QString(), QString(), QStringLiteral("Submission (") + Site + QLatin1Char(')')},
        {"leading blanks", true, false, QStringLiteral("   Hello %COMPNAME%"), QString(),
         QStringLiteral("Hello Acme Software")},
        {"unknown variable", true, false, QStringLiteral(" Hi %NOSUCH% %COMPNAME%"), QString(),
         QStringLiteral("Hi %NOSUCH% %COMPNAME%")},
        {"long", true, false, longText, QString(), longText.left(255)},
        {"long copy", true, true, longText.left(250), QString(),
         (longText.left(250) + QStringLiteral(" (") + Site + QLatin1Char(')')).left(255)},
    };
    // Counts the sends; each case must add exactly one stored message.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine().emailSubject = c.subject;
        engine().emailSubjectUpdate = c.subjectUpdate;
        host->clear();
        // On failure the log of that send is shown, joined with '|'.
        ASSERT_TRUE(path->SubmitByEmail(c.isNew, 2, c.isCopy)) << host->log.join(QLatin1Char('|')).toStdString();
        ASSERT_EQ(stored().size(), ++n);
        const DecodedMail mail = message(n);
        EXPECT_EQ(mail.field("subject"), c.expected);
        // The copy goes to the contact, a new message to the site address, an update to the update
        // address, whatever the subject.
        EXPECT_EQ(mail.field("to_address"), c.isCopy  ? Contact
                                            : c.isNew ? SiteAddress
                                                      : QStringLiteral("updates@depot.example"));
        EXPECT_TRUE(mail.text.startsWith(c.isNew ? QStringLiteral("Company: Acme Software\nThanks\n")
                                                 : QStringLiteral("Update from Acme Software\n")));
        EXPECT_TRUE(mail.attachments.isEmpty());
    }
}

// A script that names a variable the expander does not know goes out as it
// is written, leading blanks included, and the site succeeds.
TEST_F(EmailPathTest, UnknownVariableSendsScriptUnexpanded) {
    startServer();
    // Unlike the script at the start of the first test, this one keeps its leading blanks, because
    // the unknown variable stops the whole expansion.
    engine().emailNewScript = QStringLiteral("   Dear %NOSUCHVAR%,\r\nfrom %COMPNAME%\r\n");
    EXPECT_TRUE(path->SubmitByEmail(true, 2, false));
    EXPECT_EQ(host->log, sentLines(Site + QStringLiteral(" E-Mailed Information.")));
    ASSERT_EQ(stored().size(), 1);
    // The five LFs are the script's last line end plus the four before the footer.
    EXPECT_TRUE(message(1).text.startsWith(QStringLiteral("   Dear %NOSUCHVAR%,\nfrom %COMPNAME%\n\n\n\n\n")));
}

// An empty script (or one of blanks) fails the site before any connection.
TEST_F(EmailPathTest, EmptyScriptFailsWithoutConnecting) {
    startServer();
    // A null script and one of four blanks; SCOPED_TRACE shows 0 or 4 to tell the two apart.
    for (const QString& script : {QString(), QStringLiteral("    ")}) {
        SCOPED_TRACE(script.size());
        host->clear();
        engine().emailNewScript = script;
        EXPECT_FALSE(path->SubmitByEmail(true, 2, false));
        EXPECT_EQ(host->log, (QStringList{QStringLiteral("No Engine Script For EMAIL Post For: ") + Site,
                                          QStringLiteral("Unable to post EMAIL to: ") + Site,
                                          Site + QStringLiteral(" EMail ERROR!!!")}));
        // No page lines and, below, no stored message show that no connection was opened.
        EXPECT_TRUE(host->pageLines().isEmpty());
        EXPECT_FALSE(path->sending());
    }
    EXPECT_TRUE(stored().isEmpty());
}

// A recipient the server refuses fails the message, site's or copy's.
TEST_F(EmailPathTest, RejectedRecipientFails) {
    // The server refuses both the site's address and the contact, so message and copy each fail.
    startServer({QStringLiteral("--reject"), SiteAddress, QStringLiteral("--reject"), Contact});
    for (const bool copy : {false, true}) {
        SCOPED_TRACE(copy);
        host->clear();
        EXPECT_FALSE(path->SubmitByEmail(true, 2, copy));
        // The log ends without "Sending Message": the send stops at the refused recipient, closes
        // the connection and names the site, or the contact for a copy.
        EXPECT_EQ(host->log,
                  (QStringList{QStringLiteral("Opening SMTP Connection"), QStringLiteral("Preparing Message"),
                               QStringLiteral("ERROR -> Address Rejected By Server"),
                               QStringLiteral("Closing SMTP Connection"),
                               (copy ? Contact : Site) + QStringLiteral(" EMail ERROR!!!")}));
        EXPECT_TRUE(host->pageLines().contains(QStringLiteral("ERROR -> Address Rejected By Server")));
        EXPECT_EQ(host->mailStatus.last(), QStringLiteral("Mail Send Error"));
    }
    EXPECT_TRUE(stored().isEmpty());
}

// No server listening: the client's error fails the site.
TEST_F(EmailPathTest, ServerDownFails) {
    // Listening on port 0 gets a free local port; closing the listener leaves nothing there, so
    // the connection is refused.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 port = probe.serverPort();
    probe.close();
    path->setMailSetup(QStringLiteral("127.0.0.1:%1").arg(port), QStringLiteral("jane@acme.example"),
                       QStringLiteral("Jane Author"));

    EXPECT_FALSE(path->SubmitByEmail(true, 2, false));
    // The log carries only the generic "SMTP Error"; the page carries the client's own error text.
    EXPECT_EQ(host->log, (QStringList{QStringLiteral("Opening SMTP Connection"), QStringLiteral("Preparing Message"),
                                      QStringLiteral("SMTP Error"), Site + QStringLiteral(" EMail ERROR!!!")}));
    const QStringList pages = host->pageLines();
    ASSERT_EQ(pages.size(), 3);
    EXPECT_TRUE(pages[2].startsWith(QLatin1String("ERROR -> "))) << pages[2].toStdString();
    // "ERROR -> " is 9 characters, so more than 9 means the client's error text is not empty.
    EXPECT_GT(pages[2].size(), 9);
}

// Skip before the send gives up silently; Skip during a stalled send cancels
// it at once and the message counts as not sent.
TEST_F(EmailPathTest, SkipBeforeAndDuringSend) {
    // The server holds a message for 60 seconds once it sees its content, far longer than the 15
    // seconds allowed below.
    startServer({QStringLiteral("--stall-on"), QStringLiteral("CONTENT"), QStringLiteral("--stall-seconds"),
                 QStringLiteral("60")});
    // With Skip set before the call, the path gives up before writing any log or page line.
    host->skip = true;
    EXPECT_FALSE(path->SubmitByEmail(true, 2, false));
    EXPECT_TRUE(host->log.isEmpty());
    EXPECT_TRUE(host->pageLines().isEmpty());
    host->skip = false;

    bool sendingWhenSkipped = false;
    // Fires 700 ms into the second send, while SubmitByEmail is still running, which the true
    // value of sendingWhenSkipped confirms; it then sets Skip and cancels.
    QTimer::singleShot(700, main(), [&] {
        sendingWhenSkipped = path->sending();
        host->skip = true;
        path->cancel();
    });
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(path->SubmitByEmail(true, 2, false));
    // Well under the 60-second stall, so the cancel ended the send rather than the server.
    EXPECT_LT(timer.elapsed(), 15000);
    EXPECT_TRUE(sendingWhenSkipped);
    EXPECT_FALSE(path->sending());
    EXPECT_TRUE(host->pageLines().contains(QStringLiteral("MailSend Operation Canceled!")));
    EXPECT_EQ(host->log.first(), QStringLiteral("Opening SMTP Connection"));
    EXPECT_EQ(host->log.last(), Site + QStringLiteral(" EMail ERROR!!!"));
    EXPECT_FALSE(host->log.contains(Site + QStringLiteral(" E-Mailed Information.")));
    EXPECT_EQ(host->mailStatus.last(), QStringLiteral("Mail Send Error"));
}

// A run without a mail server shows the mail setup dialog before the message
// is prepared; what is entered there is used and kept.
TEST_F(EmailPathTest, MissingServerShowsSetupDialog) {
    // The server is started for its port, but the path is then given an empty server so that the
    // set-up dialog must ask for it.
    startServer();
    const QString address = QStringLiteral("127.0.0.1:%1").arg(server->port());
    dialogs.clear();
    path->setMailSetup(QString(), QStringLiteral("jane@acme.example"), QStringLiteral("Jane Author"));
    // Fills the server field of the modal form, clicks OK and returns the result that click gave
    // the form.
    dialogs.onModal = [&](QDialog& form) {
        form.findChild<QLineEdit*>(QStringLiteral("ServerEdit"))->setText(address);
        form.findChild<QPushButton*>(QStringLiteral("OkBtn"))->click();
        return form.result();
    };
    EXPECT_TRUE(path->SubmitByEmail(true, 2, false));
    ASSERT_EQ(dialogs.calls.size(), 1);
    EXPECT_EQ(dialogs.calls[0].kind, QStringLiteral("modal"));
    EXPECT_EQ(dialogs.calls[0].title, QStringLiteral("Setup"));
    MailSetup expected;
    expected.server = address;
    expected.address = QStringLiteral("jane@acme.example");
    expected.name = QStringLiteral("Jane Author");
    // The address entered in the dialog is kept together with the sender and name given before.
    EXPECT_EQ(path->mailSetup(), expected);
    EXPECT_EQ(stored().size(), 1);
}

// Whole runs on the real window: the driver's e-mail step with the site's
// message, its copy, and what a failure or Skip does to both.
class EmailRunTest : public ProgramFixture {
protected:
    // Writes the archive, the icon, the company (with the contact address) and the program's data,
    // whose PATH and GIFPATH are full paths to those two files. settings.dat is written later by
    // startServer, so that call has to come before open().
    void SetUp() override {
        dir.write(QStringLiteral("archive/phototidy.zip"), archive);
        dir.write(QStringLiteral("archive/icon.gif"), gif);
        dir.write(QStringLiteral("companies/companies.dat"), "Acme Software\r\n");
        dir.write(QStringLiteral("companies/Acme Software.dat"),
                  "[COMPANY]\r\nCONAME=Acme Software\r\nCONTACT=Ann Smith\r\nCEMAIL=" + Contact.toLatin1() + "\r\n");
        dir.write(QStringLiteral("data/Acme Software Apps.dat"), "PhotoTidy\r\n");
        dir.write(QStringLiteral("data/PhotoTidy.dat"),
                  "[APPINFO]\r\nNAME=PhotoTidy\r\nFILENAME=phototidy.zip\r\n8CHAR=phototdy\r\nVERSION=2.1\r\n"
                  "PLATFORM=Windows 95\r\nDSTATUS=Author\r\nSTATUS=Shareware\r\nPATH=" +
                      dir.file(QStringLiteral("archive/phototidy.zip")).toUtf8() +
                      "\r\nGIFPATH=" + dir.file(QStringLiteral("archive/icon.gif")).toUtf8() + "\r\n");
    }

    // mailKeys: further lines of the settings file (the mail security keys).
    void startServer(const QStringList& options = {}, const QString& mailKeys = {}) {
        // Same server start as in EmailPathTest, but the mail set-up goes into settings.dat, which
        // the program reads when open() starts it.
        server = std::make_unique<ServerProcess>();
        ASSERT_TRUE(server->start(QStringLiteral("smtp_server.py"), QStringList{store.path()} + options))
            << server->error().toStdString();
        // mailKeys is put in for %2 at the very end, after the fixed keys.
        dir.write(QStringLiteral("settings.dat"),
                  QStringLiteral("[SETTINGS]\r\nSMTP=127.0.0.1:%1\r\nEMAIL=ann@acme.example\r\nNAME=Ann Smith\r\n"
                                 "PROXY=\r\nPORT=80\r\nFTPRetries=0\r\nHTTPTimeOut=10\r\n%2")
                      .arg(server->port())
                      .arg(mailKeys)
                      .toLatin1());
    }

    // An e-mail engine sending its New script to `to`, with a copy and both attachments.
    void emailEngine(const QString& name, const QString& to) {
        // The name is kept so that open() lists it in Sites.dat, in the order the engines were
        // made.
        sites << name;
        // The engine has no update recipient or update script, so an Update row has nothing to
        // send; the subject expands to "PhotoTidy 2.1".
        dir.write(QStringLiteral("sites/") + name + QStringLiteral(".ini"),
                  (QStringLiteral("[SETTINGS]\r\nUSE_EMAIL=1\r\nEMAIL_SEND_COPY=1\r\nEMAIL_ATTACH_APPLICATION=1\r\n"
                                  "EMAIL_ATTACH_GIF=1\r\nEMAIL_TONAME=") +
                   to + QStringLiteral("\r\nEMAIL_SUBJECT=%APPNAME% %APPVERSION%\r\n"))
                      .toLatin1());
        dir.write(QStringLiteral("sites/") + name + QStringLiteral(" EMAIL_NEW.scp"), "Name: %APPNAME%\r\n");
    }

    // Starts the program with the given selection lines (site|submit|cat1|cat2|last post|post).
    bool open(const QStringList& selection) {
        // Sites.dat is written from the engines made so far, one per line.
        dir.write(QStringLiteral("sites/Sites.dat"),
                  (sites.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
        QString lines;
        for (const QString& line : selection)
            lines += QString(line).replace(QLatin1Char('|'), TReportsFrm::EntrySeparator) + QStringLiteral("\r\n");
        dir.write(QStringLiteral("data/PhotoTidy_SITES.dat"), platform::text::toCp1252(lines));
        TMainFrm* w = start();
        w->setActivePage(w->SubmitSheet);
        // Fallback when the program did not load the application from the data files.
        if (w->AppInfoSheet->appName().isEmpty())
            showProfilesByHand(*w);
        w->model().AppSaved = w->model().CompanySaved = w->model().EngineSaved = true;
        dialogs.clear();
        // From now on the verification form is accepted and every other modal dialog rejected.
        dialogs.onModal = [](QDialog& form) {
            return form.objectName() == QLatin1String("SubmissionVerifyFrm") ? int(QDialog::Accepted)
                                                                             : int(QDialog::Rejected);
        };
        // True only when an application is selected and the grid has one row per selection line.
        return !w->AppInfoSheet->appName().isEmpty() && w->SitesSheet->rowCount() == selection.size();
    }

    // While the profile pages do not load the files written above, the
    // fields a run reads are filled with the same values here.
    void showProfilesByHand(TMainFrm& w) {
        w.AppInfoSheet->AppName->addItem(QStringLiteral("PhotoTidy"));
        w.AppInfoSheet->AppName->setCurrentRow(0);
        setField(w, "char8name", QStringLiteral("phototdy"));
        setField(w, "platforms", QStringLiteral("Windows 95"));
        setField(w, "diststatus", QStringLiteral("Author"));
        setField(w, "status", QStringLiteral("Shareware"));
        setField(w, "version", QStringLiteral("2.1"));
        setField(w, "localpath", dir.file(QStringLiteral("archive/phototidy.zip")));
        setField(w, "GifFileEdit", dir.file(QStringLiteral("archive/icon.gif")));
        setField(w, "conmail", Contact);
        // The grid is rebuilt once the fields it reads are filled.
        w.SitesSheet->BuildSiteGrid();
    }

    TSubmitPage& page() const { return *main()->SubmitSheet; }
    // The texts of the Submit page's log list, in order.
    QStringList runLog() const {
        QStringList lines;
        for (int i = 0; i < page().log->count(); ++i)
            lines << page().log->item(i)->text();
        return lines;
    }
    QString cell(int row, int column) const { return main()->SitesSheet->cell(row, column); }
    // Reads the page file "<site> _EMAIL.htm" of the run; a site without one gives the single
    // entry "<no page>", so a comparison shows the absence. Each line is cut the same way as in
    // TestHost::pageLines.
    QStringList pageTexts(const QString& site) const {
        const QString file = page().reports().RunReportDir + QLatin1Char('/') + site + QStringLiteral(" _EMAIL.htm");
        if (!QFileInfo::exists(file))
            return {QStringLiteral("<no page>")};
        QStringList texts;
        const QString start = QStringLiteral("] - ");
        for (const QString& line : platform::text::readLines(file))
            if (line.startsWith(QLatin1String("<p><small>")) && line.contains(start))
                texts << line.mid(line.indexOf(start) + start.size())
                             .chopped(QStringLiteral("</font></small></p>").size());
        return texts;
    }
    QStringList stored() const {
        return QDir(store.path()).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    }

    // Different seeds, so the attachments can be told apart when compared.
    const QByteArray archive = bytes(40000, 7);
    const QByteArray gif = bytes(900, 8);
    QStringList sites;
    QTemporaryDir store;
    std::unique_ptr<ServerProcess> server;
};

TEST_F(EmailRunTest, MessageAndCopyGoOutAndARejectedSiteGetsNoCopy) {
    // Only Gamma's address is refused by the server.
    startServer({QStringLiteral("--reject"), QStringLiteral("refuse@gamma.example")});
    emailEngine(QStringLiteral("Alpha"), QStringLiteral("submit@alpha.example"));
    emailEngine(QStringLiteral("Beta"), QStringLiteral("submit@beta.example")); // no update recipient
    emailEngine(QStringLiteral("Gamma"), QStringLiteral("refuse@gamma.example"));
    ASSERT_TRUE(open({QStringLiteral("Alpha|New|N/A|N/A|Unknown|Y"), QStringLiteral("Beta|Update|N/A|N/A|Unknown|Y"),
                      QStringLiteral("Gamma|New|N/A|N/A|Unknown|Y")}));
    // The click runs the whole submission before returning, so all checks below see the finished
    // run.
    QTest::mouseClick(page().submitBtn, Qt::LeftButton);

    const QStringList sent{QStringLiteral("Opening SMTP Connection"), QStringLiteral("Preparing Message"),
                           QStringLiteral("Sending Message"), QStringLiteral("Mail Sent"),
                           QStringLiteral("Closing SMTP Connection")};
    // Alpha's message, then its copy, then Gamma's refused message; Beta, an update with nothing
    // to send, adds no lines.
    const QStringList expectedLog =
        sent + QStringList{QStringLiteral("Alpha E-Mailed Information.")} + sent +
        QStringList{Contact + QStringLiteral(" E-Mailed Copy."), QStringLiteral("Opening SMTP Connection"),
                    QStringLiteral("Preparing Message"),         QStringLiteral("ERROR -> Address Rejected By Server"),
                    QStringLiteral("Closing SMTP Connection"),   QStringLiteral("Gamma EMail ERROR!!!")};
    EXPECT_EQ(runLog(), expectedLog);
    const QStringList pages{QStringLiteral("Opening SMTP Connection"), QStringLiteral("Preparing Message"),
                            QStringLiteral("Sending Message"),         QStringLiteral("Mail Sent"),
                            QStringLiteral("Closing Connection"),      QStringLiteral("Connection Closed")};
    // The site's message and its copy both write to Alpha's page.
    EXPECT_EQ(pageTexts(QStringLiteral("Alpha")), pages + pages);
    EXPECT_EQ(pageTexts(QStringLiteral("Beta")), QStringList{QStringLiteral("<no page>")});
    EXPECT_TRUE(pageTexts(QStringLiteral("Gamma")).contains(QStringLiteral("ERROR -> Address Rejected By Server")));

    // Only Alpha's message and its copy were accepted.
    ASSERT_EQ(stored().size(), 2);
    const DecodedMail message = decodeMailFile(store.filePath(QStringLiteral("1.eml")));
    const DecodedMail copy = decodeMailFile(store.filePath(QStringLiteral("2.eml")));
    EXPECT_EQ(message.field("to_address"), QStringLiteral("submit@alpha.example"));
    EXPECT_EQ(message.field("subject"), QStringLiteral("PhotoTidy 2.1"));
    EXPECT_EQ(message.field("from_name"), QStringLiteral("Ann Smith"));
    // The site's message gets the footer after five LFs; the copy below does not.
    EXPECT_TRUE(message.text.startsWith(QStringLiteral("Name: PhotoTidy\n\n\n\n\n") + TEmailPath::FooterLine1));
    ASSERT_EQ(message.attachments.size(), 2);
    EXPECT_TRUE(message.attachments[0].data == archive);
    EXPECT_TRUE(message.attachments[1].data == gif);
    EXPECT_EQ(copy.field("to_address"), Contact);
    EXPECT_EQ(copy.field("subject"), QStringLiteral("PhotoTidy 2.1 (Alpha)"));
    EXPECT_EQ(copy.text, QStringLiteral("Name: PhotoTidy\n"));
    ASSERT_EQ(copy.attachments.size(), 1);
    // The copy drops the archive, so only the icon remains.
    EXPECT_TRUE(copy.attachments[0].data == gif);

    // Alpha mailed, Beta had nothing to send, Gamma failed.
    const QString today = platform::shortDate(clock.now().date());
    // A mailed row turns from New to Update; Beta's update counts as succeeded, which gives 2
    // successes, and Gamma keeps New and an unknown last post.
    EXPECT_EQ(cell(0, selection::SubmitCol), QStringLiteral("Update"));
    EXPECT_EQ(cell(0, selection::LastPostCol), today);
    EXPECT_EQ(cell(1, selection::LastPostCol), today);
    EXPECT_EQ(cell(2, selection::SubmitCol), QStringLiteral("New"));
    EXPECT_EQ(cell(2, selection::LastPostCol), QStringLiteral("Unknown"));
    EXPECT_EQ(page().reports().SucceededCount, 2);
    EXPECT_EQ(page().reports().FailedCount, 1);
    EXPECT_EQ(page().mailstatus->text(), QStringLiteral("Idle"));
}

// Skip while the server holds the message: the send stops at once, the site
// fails without a copy, and the run goes on.
TEST_F(EmailRunTest, SkipDuringTheSendStopsItAndSendsNoCopy) {
    startServer({QStringLiteral("--stall-on"), QStringLiteral("CONTENT"), QStringLiteral("--stall-seconds"),
                 QStringLiteral("60")});
    emailEngine(QStringLiteral("Alpha"), QStringLiteral("submit@alpha.example"));
    ASSERT_TRUE(open({QStringLiteral("Alpha|New|N/A|N/A|Unknown|Y")}));

    // Skip a second into the send: the message is then with the stalling server.
    auto* poll = new QTimer(main());
    poll->setInterval(50);
    // Shared because the lambda is copied into the connection and, not being mutable, could not
    // start a timer it captured by value.
    auto since = std::make_shared<QElapsedTimer>();
    bool barShown = false;
    QObject::connect(poll, &QTimer::timeout, main(), [this, poll, since, &barShown] {
        if (!page().emailPath().sending())
            return;
        if (!since->isValid())
            since->start();
        else if (since->elapsed() >= 1000) {
            poll->stop();
            // Taken just before Skip, to check that the progress bar was visible during the send
            // and hidden after it.
            barShown = page().ProgressBar1->isVisible();
            QTest::mouseClick(page().skip, Qt::LeftButton);
        }
    });
    poll->start();
    QElapsedTimer timer;
    timer.start();
    QTest::mouseClick(page().submitBtn, Qt::LeftButton);
    // Far under the 60-second stall, so Skip ended the send.
    EXPECT_LT(timer.elapsed(), 20000);

    const QStringList log = runLog();
    ASSERT_GE(log.size(), 2);
    // The site fails and is then reported as skipped, with no copy sent after it.
    EXPECT_EQ(log.mid(log.size() - 2),
              (QStringList{QStringLiteral("Alpha EMail ERROR!!!"), QStringLiteral("SKIPPED -> Alpha")}));
    EXPECT_FALSE(log.contains(Contact + QStringLiteral(" E-Mailed Copy.")));
    EXPECT_TRUE(pageTexts(QStringLiteral("Alpha")).contains(QStringLiteral("MailSend Operation Canceled!")));
    EXPECT_EQ(cell(0, selection::SubmitCol), QStringLiteral("New"));
    EXPECT_EQ(page().reports().FailedCount, 1);
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_TRUE(barShown);
    EXPECT_FALSE(page().ProgressBar1->isVisible());
    EXPECT_FALSE(main()->model().Posting);
}

const QString RunUser = QStringLiteral("ann");
// Contains blanks and double quotes; filesHolding looks for it literally in every file the run
// wrote.
const QString RunPassword = QStringLiteral("Zq9 run-secret \"77\"");

// Every file below folder (but settings.dat, which keeps it) that holds the
// text in any of the encodings the program writes.
QStringList filesHolding(const QString& folder, const QString& text) {
    // Walks the folder and its subfolders, hidden files included; settings.dat is passed over by
    // name at any depth, and files that cannot be opened are passed over too.
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (QFileInfo(path).fileName() == QLatin1String("settings.dat"))
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        // Matches the text as UTF-8, as CP1252 or as UTF-16 in the machine's byte order, 2 bytes
        // per code unit taken straight from the string's memory.
        if (bytes.contains(text.toUtf8()) || bytes.contains(platform::text::toCp1252(text)) ||
            bytes.contains(QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2)))
            found << path;
    }
    return found;
}

// A mail account of today: log-on over STARTTLS (587 style) or over TLS from
// the first byte (465 style), set once in the settings file; the site's
// message and its copy are delivered over TLS as that user, and the password
// is in no file the run wrote.
struct SecureRunCase {
    // serverMode is the server's TLS option; security is the value of SMTPSecurity, 1 and 2 in the
    // cases below.
    const char* label;
    const char* serverMode;
    int security;
    bool caFromEnvironment; // else the settings key "CAFile"
};

// Lets gtest print a case by its label.
void PrintTo(const SecureRunCase& c, std::ostream* os) {
    *os << c.label;
}

class EmailSecureRunTest : public EmailRunTest, public ::testing::WithParamInterface<SecureRunCase> {};

TEST_P(EmailSecureRunTest, MessageAndCopyDelivered) {
    const SecureRunCase& c = GetParam();
    QTemporaryDir certs;
    // The test does not write ca.pem; it is read from the folder that --tls= passes to the server.
    const QString caFile = certs.filePath(QStringLiteral("ca.pem"));
    // The multi-argument arg fills %2 to %4 in one pass, so a marker inside the password or path
    // is not replaced again; the CAFile line is present only when the environment does not supply
    // the file.
    startServer(
        {QStringLiteral("--tls=") + certs.path(), QLatin1String(c.serverMode),
         QStringLiteral("--auth=") + RunUser + QLatin1Char(':') + RunPassword},
        QStringLiteral("SMTPSecurity=%1\r\nSMTPUser=%2\r\nSMTPPassword=%3\r\n%4")
            .arg(c.security)
            .arg(RunUser, RunPassword,
                 c.caFromEnvironment ? QString() : QStringLiteral("CAFile=") + caFile + QStringLiteral("\r\n")));
    if (c.caFromEnvironment)
        qputenv("POSTRIX_CA_FILE", QFile::encodeName(caFile));
    emailEngine(QStringLiteral("Alpha"), QStringLiteral("submit@alpha.example"));
    ASSERT_TRUE(open({QStringLiteral("Alpha|New|N/A|N/A|Unknown|Y")}));
    QTest::mouseClick(page().submitBtn, Qt::LeftButton);
    qunsetenv("POSTRIX_CA_FILE");

    const QStringList log = runLog();
    EXPECT_TRUE(log.contains(QStringLiteral("Alpha E-Mailed Information.")))
        << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(log.contains(Contact + QStringLiteral(" E-Mailed Copy.")));
    ASSERT_EQ(stored().size(), 2);
    // Each accepted message was sent after logging on as the run's user and over TLS.
    for (const QString& name : stored()) {
        QFile meta(store.filePath(name));
        ASSERT_TRUE(meta.open(QIODevice::ReadOnly));
        const QJsonObject envelope = QJsonDocument::fromJson(meta.readAll()).object();
        EXPECT_EQ(envelope.value(QLatin1String("auth_user")).toString(), RunUser);
        EXPECT_TRUE(envelope.value(QLatin1String("tls")).toBool());
    }
    // The password may stay in settings.dat but in no other file below the program folder.
    EXPECT_EQ(filesHolding(dir.path(), RunPassword), QStringList{});
}

INSTANTIATE_TEST_SUITE_P(Accounts, EmailSecureRunTest,
                         ::testing::Values(SecureRunCase{"STARTTLS", "--starttls", 1, false},
                                           SecureRunCase{"ImplicitTls", "--implicit-tls", 2, true}),
                         [](const auto& info) { return std::string(info.param.label); });

// What the user can act on is on the site's lines; the run goes on.
struct RefusedRunCase {
    // wrongPassword makes the server expect a different password; trustCa decides whether CAFile
    // names the server's CA or is empty; error is the start of the page line expected.
    const char* label;
    bool wrongPassword;
    bool trustCa;
    const char* error;
};

void PrintTo(const RefusedRunCase& c, std::ostream* os) {
    *os << c.label;
}

class EmailRefusedRunTest : public EmailRunTest, public ::testing::WithParamInterface<RefusedRunCase> {};

TEST_P(EmailRefusedRunTest, CauseIsNamedOnTheSitesLines) {
    const RefusedRunCase& c = GetParam();
    QTemporaryDir certs;
    // Always STARTTLS; the password the server expects depends on the case.
    startServer({QStringLiteral("--tls=") + certs.path(), QStringLiteral("--starttls"),
                 QStringLiteral("--auth=") + RunUser + QLatin1Char(':') +
                     (c.wrongPassword ? QStringLiteral("other") : RunPassword)},
                QStringLiteral("SMTPSecurity=1\r\nSMTPUser=%1\r\nSMTPPassword=%2\r\nCAFile=%3\r\n")
                    .arg(RunUser, RunPassword, c.trustCa ? certs.filePath(QStringLiteral("ca.pem")) : QString()));
    emailEngine(QStringLiteral("Alpha"), QStringLiteral("submit@alpha.example"));
    ASSERT_TRUE(open({QStringLiteral("Alpha|New|N/A|N/A|Unknown|Y")}));
    QTest::mouseClick(page().submitBtn, Qt::LeftButton);

    const QStringList log = runLog();
    // The log carries only the generic error; the cause the user can act on is on the site's page.
    EXPECT_TRUE(log.contains(QStringLiteral("SMTP Error"))) << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Alpha EMail ERROR!!!")));
    const QStringList lines = pageTexts(QStringLiteral("Alpha"));
    const QString expected = QStringLiteral("ERROR -> ") + QLatin1String(c.error);
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&expected](const QString& line) {
        return line.startsWith(expected);
    })) << lines.join(QLatin1Char('\n')).toStdString();
    // One failed site, no message delivered, and the password in no file, even after the failure.
    EXPECT_EQ(page().reports().FailedCount, 1);
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_EQ(filesHolding(dir.path(), RunPassword), QStringList{});
}

INSTANTIATE_TEST_SUITE_P(Causes, EmailRefusedRunTest,
                         ::testing::Values(RefusedRunCase{"WrongPassword", true, true,
                                                          "Authentication refused by the server"},
                                           RefusedRunCase{"UnknownCa", false, false, "Server certificate not trusted"}),
                         [](const auto& info) { return std::string(info.param.label); });

} // namespace
