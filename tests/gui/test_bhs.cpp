// The BHS account dialogs against the BHS test server, and the engine
// contribution against the SMTP test server, each on a workspace of its own
// with the company page's values given as plain values.
#include "MailDecode.h"
#include "QtPrinters.h"
#include "ServerProcess.h"
#include "TempProgramDir.h"
#include "WaitUntil.h"

#include "engines/ExpanderSource.h"
#include "model/Workspace.h"
#include "online/BhsWire.h"
#include "online/TBHSFrm.h"
#include "online/TBHSNewAccountFrm.h"
#include "online/TContributeFrm.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/HttpClient.h"
#include "platform/ScriptedDialogs.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFrame>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using Answer = platform::Dialogs::Answer;

namespace {

// Builds a QString from UTF-8 text. The tests pass every literal through it, so non-ASCII values
// such as the umlaut in the state name arrive intact.
QString s(const char* text) {
    return QString::fromUtf8(text);
}

// The company page as plain values.
class CompanySource final : public ExpanderSource {
public:
    // Values keyed by field. A field never set reads as an empty string through value(), so
    // blanking a field and leaving it out look the same to the dialogs.
    QHash<CompanyField, QString> company;

    QString companyField(CompanyField f) const override { return company.value(f); }
    // Every source beyond the company page answers empty, false or Bytes. Whatever these dialogs
    // expand therefore draws only on the company values.
    QString appField(AppField) const override { return {}; }
    QString engineSiteName() const override { return {}; }
    ByteFormat engineByteFormat() const override { return ByteFormat::Bytes; }
    bool engineUsesCategory(int) const override { return false; }
    QStringList engineCategoryLines(int) const override { return {}; }
    QString fieldTranslation(Translation) const override { return {}; }
    QString selectedCategoryLabel(int) const override { return {}; }
};

// A port on 127.0.0.1 where nothing listens.
int closedPort() {
    // Listening on port 0 lets the system pick a free port. Closing it again leaves a port number
    // where connections are refused.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const int port = probe.serverPort();
    probe.close();
    return port;
}

class OnlineTest : public ::testing::Test {
protected:
    // Routes the application's dialogs to the scripted dialogs, which record each call and answer
    // from their queue. It then fills in a complete company, so each test only changes the fields
    // it studies.
    void SetUp() override {
        app()->setDialogs(&dialogs);
        src.company[CompanyField::Name] = s("Acme Software");
        src.company[CompanyField::Contact] = s("Jane Miller");
        src.company[CompanyField::Email] = s("jane@acme.example");
        src.company[CompanyField::Address] = s("1 Main Street");
        src.company[CompanyField::City] = s("Springfield");
        src.company[CompanyField::State] = s("IL");
        src.company[CompanyField::Country] = s("USA");
        src.company[CompanyField::Zip] = s("62701");
        src.company[CompanyField::Phone] = s("555-0100");
        src.company[CompanyField::Mail] = s("sales@acme.example");
        src.company[CompanyField::Url] = s("http://acme.example/");
        // The workspace reads the company through the expander source set next. MakeFolders runs
        // on the temporary directory before any test writes files there.
        model = std::make_unique<Workspace>(dialogs, clock, dir.path());
        model->setExpanderSource(&src);
        model->GWide.MakeFolders(dir.path());
    }
    void TearDown() override {
        // A static ScriptedDialogs outlives every fixture. After TearDown the application
        // therefore never points at the dialogs member of a destroyed fixture.
        static platform::ScriptedDialogs afterTests;
        app()->setDialogs(&afterTests);
    }
    // The running QApplication is taken to be a platform::Application. The static_cast does no
    // check.
    static platform::Application* app() { return static_cast<platform::Application*>(QApplication::instance()); }

    TempProgramDir dir;
    platform::ScriptedDialogs dialogs;
    // A fixed clock, so any time the workspace reads is the same on every run.
    platform::FixedClock clock{QDateTime(QDate(2026, 12, 11), QTime(9, 5, 3))};
    CompanySource src;
    std::unique_ptr<Workspace> model;
};

class BhsTest : public OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        // Starts the BHS server script with the path of bhs.log. Each request it sees is appended
        // there as one JSON line, which requests() reads back. Every test begins in the accounts
        // mode.
        ASSERT_TRUE(server.start(s("bhs_server.py"), {dir.file(s("bhs.log"))})) << qPrintable(server.error());
        pointAt(s("accounts"));
    }
    // The BHS base address: the test server, behaving as mode says.
    void pointAt(const QString& mode, int port = 0) {
        dir.write(s("services.ini"),
                  "[SERVICES]\r\nBhsUrl=http://127.0.0.1:" + QByteArray::number(port ? port : server.port()) + "/" +
                      mode.toUtf8() + "\r\n");
    }
    // The requests the server saw.
    QList<QJsonObject> requests() const {
        QList<QJsonObject> out;
        // Each non-empty log line is one JSON object. The empty piece after the final newline is
        // skipped.
        for (const QByteArray& line : dir.read(s("bhs.log")).split('\n'))
            if (!line.isEmpty())
                out << QJsonDocument::fromJson(line).object();
        return out;
    }
    static QStringList rows(const QTreeWidget& list) {
        // Renders each top-level row as column 0, a bar, then column 1 (name|id), so a whole list
        // compares as one QStringList.
        QStringList out;
        for (int i = 0; i < list.topLevelItemCount(); ++i)
            out << list.topLevelItem(i)->text(0) + QLatin1Char('|') + list.topLevelItem(i)->text(1);
        return out;
    }

    ServerProcess server;
};

// --- The BHS ID# button

TEST_F(BhsTest, TheButtonAsksForANameShowsAnIdOrOpensTheDialog) {
    // One click per case. An empty company name is refused whatever ID is stored. A stored ID is
    // only shown. Only a named company without an ID opens the BHSFrm dialog.
    struct Case {
        const char* company;
        const char* bhsId;
        QString kind;
        QString text;
    } cases[] = {
        {"", "", s("errorMessage"), s("You first need to define a company name!")},
        {"", "777", s("errorMessage"), s("You first need to define a company name!")},
        {"Acme Software", "777", s("message"), s("Your BHS ID# is: 777")},
        {"Acme Software", "", s("modal"), s("BHSFrm")},
    };
    for (const Case& c : cases) {
        // Clears the recorded calls so that each case is judged on its own single call.
        dialogs.clear();
        src.company[CompanyField::Name] = s(c.company);
        model->BHSID = s(c.bhsId);
        // Called with no parent. Every outcome goes through the scripted dialogs, so exactly one
        // recorded call is expected per click.
        online::BHSIDBtnClick(*model, nullptr);
        ASSERT_EQ(dialogs.calls.size(), 1) << c.company << " / " << c.bhsId;
        EXPECT_EQ(dialogs.calls[0].kind, c.kind);
        EXPECT_EQ(dialogs.calls[0].text, c.text);
        // Error and message boxes beep first; opening the modal dialog does not.
        EXPECT_EQ(dialogs.calls[0].beepBefore, c.kind != s("modal"));
        EXPECT_EQ(model->BHSID, s(c.bhsId)) << "the ID is never replaced here";
    }
    // Checked on the last case's record only, because calls was cleared at the top of each round.
    EXPECT_EQ(dialogs.calls[0].title, s("Beverly Hills Software ID"));
    // None of the four cases reaches the server.
    EXPECT_TRUE(requests().isEmpty());
}

// --- Browsing the accounts

TEST_F(BhsTest, BrowseListsTheAccountsOfThePageWithTheStatusOfEachStep) {
    // A fresh form has Use Selected disabled until a list arrives, the wait panel hidden, and a
    // 90-second single-shot timer that bounds each request.
    TBHSFrm form(*model);
    EXPECT_FALSE(form.UseSelectedBtn->isEnabled());
    EXPECT_TRUE(form.PleaseWaitPanel->isHidden());
    EXPECT_EQ(form.HTTPTimer->interval(), 90000);
    EXPECT_TRUE(form.HTTPTimer->isSingleShot());
    QStringList statuses;
    QObject::connect(&form, &TBHSFrm::statusChanged, &form, [&](const QString& text) { statuses << text; });
    bool waitShown = false;
    // Sampled when the connection opens. The wait panel is up, the list is hidden, both request
    // buttons are off and the timer runs, so the dialog stays locked for the whole exchange.
    QObject::connect(form.HTTP1, &platform::HttpClient::connected, &form, [&] {
        waitShown = !form.PleaseWaitPanel->isHidden() && form.AccountList->isHidden() && !form.BrowseBtn->isEnabled() &&
                    !form.GetNewAccountBtn->isEnabled() && form.HTTPTimer->isActive();
    });
    // Yes to the internet question that every browse asks first.
    dialogs.answers.enqueue(Answer::Yes);

    // The checks below read the finished list straight after click(), so the whole exchange runs
    // to completion inside the click.
    form.BrowseBtn->click();

    EXPECT_EQ(dialogs.kinds(), QStringList{s("yesNo")});
    EXPECT_EQ(dialogs.texts(), QStringList{s("Are you currently connected to the Internet?")});
    EXPECT_TRUE(dialogs.calls[0].beepBefore);
    EXPECT_TRUE(waitShown);
    // Placeholder and indented lines are no accounts; a closing tag stays in the name.
    EXPECT_EQ(rows(*form.AccountList), (QStringList{s("Acme Software|1234"), s("Blue Fox Games</option>|2001"),
                                                    s("Smith & Sons|3310"), s("acme software|4711")}));
    // The first row is selected at once, so Use Selected works without a further click.
    EXPECT_EQ(form.AccountList->currentItem(), form.AccountList->topLevelItem(0));
    EXPECT_TRUE(form.UseSelectedBtn->isEnabled());
    EXPECT_TRUE(form.BrowseBtn->isEnabled());
    EXPECT_TRUE(form.GetNewAccountBtn->isEnabled());
    EXPECT_TRUE(form.PleaseWaitPanel->isHidden());
    EXPECT_FALSE(form.AccountList->isHidden());
    EXPECT_FALSE(form.HTTPTimer->isActive());
    // Collecting stays true after a successful browse.
    EXPECT_TRUE(form.Collecting);

    // The first three statuses are fixed and the last three are the byte count and two parsing
    // lines. Any number of progress statuses may come between them, hence the lower bound of six.
    ASSERT_GE(statuses.size(), 6) << statuses.join(s(" ; ")).toStdString();
    EXPECT_EQ(statuses.mid(0, 3),
              (QStringList{s("(Connecting to BHS Server)"), s("(Connected To BHS)"), s("(Receiving Data From BHS)")}));
    // The byte count is ResponseText's length in Latin-1, one byte per character.
    EXPECT_EQ(statuses.at(statuses.size() - 3),
              QStringLiteral("(Received %1 bytes)").arg(form.ResponseText.toLatin1().size()));
    EXPECT_EQ(statuses.mid(statuses.size() - 2),
              (QStringList{s("(Parsing Data From BHS)"), s("(Parsing Data From BHS)")}));

    // Exactly one request: a GET with an empty body for additem1.asp under the mode path.
    const QList<QJsonObject> sent = requests();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0][s("method")].toString(), s("GET"));
    EXPECT_EQ(sent[0][s("path")].toString(), s("/accounts/additem1.asp"));
    EXPECT_EQ(sent[0][s("body")].toString(), QString());
}

TEST_F(BhsTest, BrowseAnsweredNoSendsNothing) {
    // No to the internet question. No request goes out, the buttons stay usable, Collecting stays
    // false, and the result stays 0, neither accepted nor rejected.
    TBHSFrm form(*model);
    dialogs.answers.enqueue(Answer::No);
    form.BrowseBtn->click();
    EXPECT_TRUE(requests().isEmpty());
    EXPECT_TRUE(form.PleaseWaitPanel->isHidden());
    EXPECT_TRUE(form.BrowseBtn->isEnabled());
    EXPECT_FALSE(form.Collecting);
    EXPECT_EQ(form.result(), 0);
}

TEST_F(BhsTest, ChoosingAnAccountMakesItTheCompanysIdAndMarksTheCompanyUnsaved) {
    // The chosen name is compared with the company name ignoring letter case. Only a real
    // difference asks the question, and No leaves the ID, the saved flag and the result untouched.
    struct Case {
        int row;
        std::optional<Answer> question; // the answer to the name question, if it is asked
        QString id;                     // the BHS ID afterwards
    } cases[] = {
        {0, std::nullopt, s("1234")}, // the same name
        {3, std::nullopt, s("4711")}, // differs only in letter case: no question
        {2, Answer::Yes, s("3310")},  // another name, used all the same
        {1, Answer::No, QString()},   // another name, refused: nothing changes
    };
    for (const Case& c : cases) {
        // Each case starts from no ID and a saved company, so the final checks show only what this
        // one choice changed.
        model->BHSID.clear();
        model->CompanySaved = true;
        TBHSFrm form(*model);
        dialogs.answers.enqueue(Answer::Yes);
        form.BrowseBtn->click();
        ASSERT_EQ(form.AccountList->topLevelItemCount(), 4);
        // Drops the browse's internet question, so only the boxes caused by the choice are
        // compared.
        dialogs.clear();
        if (c.question)
            dialogs.answers.enqueue(*c.question);
        form.AccountList->setCurrentItem(form.AccountList->topLevelItem(c.row));

        form.UseSelectedBtn->click();

        QStringList expected;
        if (c.question)
            expected << s("The name you selected does not exactly match the name in your Postrix company field. Do "
                          "you still want to use the selected BHS company for the ID?");
        if (!c.id.isEmpty())
            expected << s("Your BHS ID# is: ") + c.id;
        EXPECT_EQ(dialogs.texts(), expected) << c.row;
        for (const auto& call : dialogs.calls)
            EXPECT_TRUE(call.beepBefore) << qPrintable(call.text);
        EXPECT_EQ(model->BHSID, c.id);
        // Taking an ID marks the company unsaved; a refusal keeps it saved.
        EXPECT_EQ(model->CompanySaved, c.id.isEmpty());
        // Success accepts the dialog. A refusal leaves its result at 0.
        EXPECT_EQ(form.result(), c.id.isEmpty() ? 0 : int(QDialog::Accepted));
    }
}

// A double-click only reports the row's ID in a box. The row 1 ID 2001 is not stored, so BHSID
// stays empty.
TEST_F(BhsTest, DoubleClickShowsTheSelectedId) {
    TBHSFrm form(*model);
    dialogs.answers.enqueue(Answer::Yes);
    form.BrowseBtn->click();
    dialogs.clear();
    QTreeWidgetItem* item = form.AccountList->topLevelItem(1);
    form.AccountList->setCurrentItem(item);
    emit form.AccountList->itemDoubleClicked(item, 0);
    EXPECT_EQ(dialogs.texts(), QStringList{s("Id = 2001")});
    EXPECT_EQ(model->BHSID, QString());
}

TEST_F(BhsTest, EveryFailureOfTheListSaysItCouldNotConnectAndCloses) {
    // Every way the list can fail ends in the same beeping error box, a Rejected result, and the
    // list shown again without an ID.
    const int closed = closedPort();
    struct Case {
        const char* mode;
        int port;
        int timerMs;
    } cases[] = {
        {"refuse", 0, 90000},                          // 503
        {"empty", 0, 90000},                           // no lines at all
        {"noid", 0, 90000},                            // the placeholder only
        {"nothing", 0, 90000},                         // 404
        {"accounts", closed, 90000}, {"hang", 0, 400}, // no answer: the timer ends it
        {"endless", 0, 1200},                          // an answer that never ends: the timer ends it
    };
    for (const Case& c : cases) {
        pointAt(s(c.mode), c.port);
        dialogs.clear();
        TBHSFrm form(*model);
        // The short intervals let the timer end the hang and endless cases quickly. At 90000 ms
        // the other failures must end on their own.
        form.HTTPTimer->setInterval(c.timerMs);
        dialogs.answers.enqueue(Answer::Yes);
        QElapsedTimer took;
        took.start();

        form.BrowseBtn->click();

        // The 15 s bound shows that refused, empty or missing pages finish without waiting for the
        // 90-second timer.
        EXPECT_LT(took.elapsed(), 15000) << c.mode;
        EXPECT_EQ(dialogs.kinds(), (QStringList{s("yesNo"), s("errorMessage")})) << c.mode;
        EXPECT_EQ(dialogs.texts().value(1), s("Could not connect to BHS!")) << c.mode;
        EXPECT_TRUE(dialogs.calls.value(1).beepBefore) << c.mode;
        EXPECT_EQ(form.result(), int(QDialog::Rejected)) << c.mode;
        EXPECT_TRUE(form.PleaseWaitPanel->isHidden()) << c.mode;
        EXPECT_FALSE(form.AccountList->isHidden()) << c.mode;
        // TimedOut is set only where the timer ended the request. Here that is exactly the cases
        // with a shortened interval.
        EXPECT_EQ(form.TimedOut, c.timerMs < 90000) << c.mode;
        // The client is back to Idle, so no request keeps running after the form gives up.
        EXPECT_EQ(form.HTTP1->action(), platform::HttpClient::Action::Idle) << c.mode;
        // The endless answer is cut off. At most MaxResponseBytes plus 1 MiB of slack, (1 << 20)
        // bytes, is ever held.
        EXPECT_LE(form.ResponseText.size(), online::bhs::MaxResponseBytes + (qsizetype(1) << 20)) << c.mode;
        EXPECT_TRUE(model->BHSID.isEmpty());
    }
}

TEST_F(BhsTest, HugeAndBrokenPagesShowWhatParses) {
    // A page of 100,000 accounts is listed whole. A huge page still yields its three good rows.
    // Both keep Use Selected enabled.
    struct Case {
        const char* mode;
        int count;
        QString first;
        QString last;
    } cases[] = {
        {"many", 100000, s("Company 1|1"), s("Company 100000|100000")},
        {"huge", 3, s("First Good|111"), s("Third Good|333")},
    };
    for (const Case& c : cases) {
        pointAt(s(c.mode));
        dialogs.clear();
        TBHSFrm form(*model);
        dialogs.answers.enqueue(Answer::Yes);
        form.BrowseBtn->click();
        EXPECT_EQ(dialogs.kinds(), QStringList{s("yesNo")}) << c.mode;
        // ASSERT rather than EXPECT, because first() and last() below need a non-empty list.
        ASSERT_EQ(form.AccountList->topLevelItemCount(), c.count) << c.mode;
        const QStringList all = rows(*form.AccountList);
        EXPECT_EQ(all.first(), c.first);
        EXPECT_EQ(all.last(), c.last);
        EXPECT_TRUE(form.UseSelectedBtn->isEnabled());
    }
}

TEST_F(BhsTest, CancelDuringTheRequestStopsItAndClosesQuietly) {
    // Cancel is pressed from a timer 300 ms into a request the hang server never answers. click()
    // must return within 5 s with the dialog rejected, the client Idle, the timer stopped and no
    // box after the question.
    pointAt(s("hang"));
    TBHSFrm form(*model);
    dialogs.answers.enqueue(Answer::Yes);
    QTimer::singleShot(300, &form, [&] { form.CancelBtn->click(); });
    QElapsedTimer took;
    took.start();
    form.BrowseBtn->click();
    EXPECT_LT(took.elapsed(), 5000);
    EXPECT_EQ(dialogs.kinds(), QStringList{s("yesNo")});
    EXPECT_EQ(form.result(), int(QDialog::Rejected));
    EXPECT_EQ(form.HTTP1->action(), platform::HttpClient::Action::Idle);
    EXPECT_FALSE(form.HTTPTimer->isActive());
}

// --- A new account

TEST_F(BhsTest, TheNewAccountFormStartsWithTheCompanyAndLimitsTyping) {
    // These company values change the joined State/Country edit. The other edits still take the
    // SetUp values.
    src.company[CompanyField::State] = s("Baden-W\u00FCrttemberg");
    src.company[CompanyField::Country] = s("Germany");
    // The edits are filled from the company at construction. State and Country are joined with a
    // slash, and Address2 and FTP start empty.
    TBHSNewAccountFrm form(*model);
    EXPECT_EQ(form.windowTitle(), s("Get New BHS Account:"));
    EXPECT_TRUE(form.StatPanel->isHidden());
    EXPECT_EQ(form.Statlbl->text(), s("(Connecting to BHS Server)"));
    const std::tuple<QLineEdit*, QString, int> fields[] = {
        {form.CompanyNameEdit, s("Acme Software"), 50},
        {form.Address1Edit, s("1 Main Street"), 50},
        {form.Address2Edit, QString(), 50},
        {form.CityEdit, s("Springfield"), 50},
        // Longer than its limit: offered whole, not cut.
        {form.StateCountryEdit, s("Baden-W\u00FCrttemberg/Germany"), 25},
        {form.ZipCodeEdit, s("62701"), 10},
        {form.PhoneEdit, s("555-0100"), 50},
        {form.EmailEdit, s("sales@acme.example"), 255},
        {form.FTPEdit, QString(), 255},
        {form.WebEdit, s("http://acme.example/"), 255},
    };
    for (const auto& [edit, value, limit] : fields) {
        EXPECT_EQ(edit->text(), value) << qPrintable(edit->objectName());
        edit->setText(QString());
        // Typing 300 characters after clearing shows each edit's limit. Where the starting value
        // is longer, the length is that value's. For example, ZipCodeEdit starts at 5 characters
        // and stops at max(10, 5) = 10.
        QTest::keyClicks(edit, QString(300, QLatin1Char('x')));
        EXPECT_EQ(edit->text().size(), std::max<qsizetype>(limit, value.size())) << qPrintable(edit->objectName());
    }
}

TEST_F(BhsTest, EveryRequiredFieldMustBeFilled) {
    // The seven edits a request needs. Clearing any one blocks the request with a single beeping
    // error before the internet question.
    const char* required[] = {"CompanyNameEdit", "Address1Edit", "CityEdit", "StateCountryEdit",
                              "ZipCodeEdit",     "PhoneEdit",    "EmailEdit"};
    for (const char* name : required) {
        dialogs.clear();
        TBHSNewAccountFrm form(*model);
        form.findChild<QLineEdit*>(QLatin1String(name))->clear();
        form.RequestAccountBtn->click();
        EXPECT_EQ(dialogs.kinds(), QStringList{s("errorMessage")}) << name;
        EXPECT_EQ(dialogs.texts(), QStringList{s("You must fill in all fields!")}) << name;
        EXPECT_TRUE(dialogs.calls.value(0).beepBefore);
        EXPECT_TRUE(form.StatPanel->isHidden());
        // The failed check does not fill Address2 with its space.
        EXPECT_EQ(form.Address2Edit->text(), QString());
    }
    // The three others may stay empty; "No" to the question still sends nothing.
    dialogs.clear();
    // A form with every required edit filled passes the check and reaches the internet question.
    TBHSNewAccountFrm form(*model);
    dialogs.answers.enqueue(Answer::No);
    form.RequestAccountBtn->click();
    EXPECT_EQ(dialogs.texts(), QStringList{s("Are you currently connected to the Internet?")});
    EXPECT_TRUE(requests().isEmpty());
    // FTPEdit stays empty after No. The none substitution happens only when a request is actually
    // sent.
    EXPECT_EQ(form.FTPEdit->text(), QString());
}

TEST_F(BhsTest, TheRequestSendsTheEditsEncodedAndReadsTheNewNumber) {
    // A name with & and a phone with +, = and % exercise the form encoding.
    src.company[CompanyField::Name] = s("Smith & Sons");
    TBHSNewAccountFrm form(*model);
    QStringList statuses;
    QObject::connect(&form, &TBHSNewAccountFrm::statusChanged, &form, [&](const QString& text) { statuses << text; });
    form.PhoneEdit->setText(s("+1 555=0100 50%"));
    dialogs.answers.enqueue(Answer::Yes);

    form.RequestAccountBtn->click();

    EXPECT_EQ(dialogs.texts(), QStringList{s("Are you currently connected to the Internet?")});
    EXPECT_TRUE(dialogs.calls.value(0).beepBefore);
    const QList<QJsonObject> sent = requests();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0][s("method")].toString(), s("POST"));
    EXPECT_EQ(sent[0][s("path")].toString(), s("/accounts/additem2.asp"));
    EXPECT_EQ(sent[0][s("headers")][s("content-type")].toString(), s("application/x-www-form-urlencoded"));
    // Only the reserved characters are percent-encoded: & becomes %26, + becomes %2B, = becomes
    // %3D and % becomes %25, while spaces stay literal. An empty Address2 goes as one space and an
    // empty FTP site as none.
    EXPECT_EQ(sent[0][s("body")].toString(),
              s("name=Smith %26 Sons&Address1=1 Main Street&Address2= &City=Springfield&State=IL/USA&Zipcode=62701&"
                "phone=%2B1 555%3D0100 50%25&email=sales@acme.example&FTPSite=none&WebSite=http://acme.example/&"
                "add= Submit"));
    // The sent substitutes are written back into the edits, so the form shows what was sent.
    EXPECT_EQ(form.Address2Edit->text(), s(" "));
    EXPECT_EQ(form.FTPEdit->text(), s("none"));
    // The accounts mode answers with account number 50123, which becomes NewAccountId and accepts
    // the form.
    EXPECT_EQ(form.NewAccountId, s("50123"));
    EXPECT_EQ(form.result(), int(QDialog::Accepted));
    EXPECT_FALSE(form.StatPanel->isHidden());
    // Unlike the browse, this request's first status is the connected one, followed by the
    // receiving status with its three dots.
    EXPECT_EQ(statuses.mid(0, 2), (QStringList{s("(Connected To BHS)"), s("(Receiving Data From BHS...)")}));

    // Empty web site too: "none" in the body and in the edit.
    src.company[CompanyField::Url].clear();
    // A second form on the same workspace now starts with an empty web site.
    TBHSNewAccountFrm second(*model);
    dialogs.answers.enqueue(Answer::Yes);
    second.RequestAccountBtn->click();
    ASSERT_EQ(requests().size(), 2);
    // The log holds both requests, so the second body is index 1.
    EXPECT_TRUE(requests()[1][s("body")].toString().endsWith(s("&FTPSite=none&WebSite=none&add= Submit")));
    EXPECT_EQ(second.WebEdit->text(), s("none"));
}

TEST_F(BhsTest, NewAccountOutcomesSeenFromTheAccountDialog) {
    // Runs the new-account dialog from inside the account dialog. onModal drives the inner form
    // and returns its result, and the outer form takes the ID only when that result carries a
    // number.
    const int closed = closedPort();
    struct Case {
        const char* mode;
        int port;
        int timerMs;
        bool cancel;       // Cancel pressed instead of Request Account
        QStringList texts; // the boxes after the internet question
        QString id;
    } cases[] = {
        {"accounts", 0, 90000, false, {s("Your BHS ID# is: 50123")}, s("50123")},
        {"noid", 0, 90000, false, {s("Could not assign BHS account at this time!")}, QString()},
        {"unclosed", 0, 90000, false, {s("Could not assign BHS account at this time!")}, QString()},
        {"hang",
         0,
         400,
         false,
         {s("Could not connect to BHS!"), s("Could not assign BHS account at this time!")},
         QString()},
        {"accounts",
         closed,
         90000,
         false,
         {s("Could not connect to BHS!"), s("Could not assign BHS account at this time!")},
         QString()},
        {"refuse",
         0,
         90000,
         false,
         {s("Could not connect to BHS!"), s("Could not assign BHS account at this time!")},
         QString()},
        {"accounts", 0, 90000, true, {s("Could not assign BHS account at this time!")}, QString()},
    };
    for (const Case& c : cases) {
        pointAt(s(c.mode), c.port);
        dialogs.clear();
        model->BHSID.clear();
        model->CompanySaved = true;
        TBHSFrm form(*model);
        // The lambda captures c by reference and is replaced before each click, so it always sees
        // the current case.
        dialogs.onModal = [&](QDialog& modal) {
            auto* account = qobject_cast<TBHSNewAccountFrm*>(&modal);
            EXPECT_NE(account, nullptr);
            if (!account)
                return int(QDialog::Rejected);
            // Set inside onModal because the inner form only exists while the outer form runs it.
            account->HTTPTimer->setInterval(c.timerMs);
            if (c.cancel) {
                account->CancelBtn->click();
            } else {
                dialogs.answers.enqueue(Answer::Yes);
                account->RequestAccountBtn->click();
            }
            return account->result();
        };

        form.GetNewAccountBtn->click();

        QStringList texts = dialogs.texts();
        ASSERT_FALSE(texts.isEmpty());
        // The first recorded call is the modal itself, whose text is the form's object name.
        EXPECT_EQ(texts.takeFirst(), s("BHSNewAccountFrm")) << c.mode;
        // A transport failure gives two boxes, could not connect and then could not assign. A page
        // without a usable ID gives only the second box.
        if (!c.cancel)
            texts.removeFirst(); // the internet question
        EXPECT_EQ(texts, c.texts) << c.mode;
        // Skips the modal and, unless Cancel was pressed, the internet question. Every box after
        // them beeps.
        for (const auto& call : dialogs.calls.mid(c.cancel ? 1 : 2))
            EXPECT_TRUE(call.beepBefore) << qPrintable(call.text);
        EXPECT_EQ(model->BHSID, c.id) << c.mode;
        // Only a received ID marks the company unsaved and accepts the outer form.
        EXPECT_EQ(model->CompanySaved, c.id.isEmpty()) << c.mode;
        EXPECT_EQ(form.result(), c.id.isEmpty() ? int(QDialog::Rejected) : int(QDialog::Accepted)) << c.mode;
    }
}

TEST_F(BhsTest, CancelDuringTheNewAccountRequestStopsIt) {
    // Same shape as the browse cancel. The hang server never answers and Cancel comes 300 ms in,
    // so the form is rejected with no account number and the client Idle.
    pointAt(s("hang"));
    TBHSNewAccountFrm form(*model);
    dialogs.answers.enqueue(Answer::Yes);
    QTimer::singleShot(300, &form, [&] { form.CancelBtn->click(); });
    QElapsedTimer took;
    took.start();
    form.RequestAccountBtn->click();
    EXPECT_LT(took.elapsed(), 5000);
    EXPECT_EQ(dialogs.kinds(), QStringList{s("yesNo")});
    EXPECT_EQ(form.result(), int(QDialog::Rejected));
    EXPECT_TRUE(form.NewAccountId.isEmpty());
    EXPECT_EQ(form.HTTP1->action(), platform::HttpClient::Action::Idle);
}

// --- The engine contribution

class ContributeTest : public OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        // The SMTP server stores each received message here as n.json, the envelope, and n.eml,
        // the message.
        mailDir = dir.file(s("mail"));
    }
    void startServer(const QStringList& extra = {}) {
        // Starts the SMTP server script writing into mailDir, with any extra flags, then points
        // the maker mail server at its port.
        ASSERT_TRUE(smtp.start(s("smtp_server.py"), QStringList{mailDir} + extra)) << qPrintable(smtp.error());
        pointAt(smtp.port());
    }
    void pointAt(int port) {
        // services.ini carries the maker's mail server as host:port and the address each engine
        // submission is sent to.
        dir.write(s("services.ini"), "[SERVICES]\r\nMakerMailServer=127.0.0.1:" + QByteArray::number(port) +
                                         "\r\nMakerSubmissionAddress=engines@maker.example\r\n");
    }
    // Runs the contribution for site, pressing Submit (or Cancel) in the dialog.
    bool contribute(const QString& site, bool submit = true, const std::function<void()>& save = {}) {
        // Captures submit by value, so the handler does not depend on this call's frame.
        dialogs.onModal = [submit](QDialog& form) {
            auto* contribute = qobject_cast<TContributeFrm*>(&form);
            EXPECT_NE(contribute, nullptr);
            if (!contribute)
                return int(QDialog::Rejected);
            (submit ? contribute->SubmitBtn : contribute->CancelBtn)->click();
            return contribute->result();
        };
        // The tests treat true as "the mail went out" and false as any refusal, cancel or failed
        // send.
        return online::ContributeBtnClick(*model, site, save, nullptr);
    }
    // Counts envelopes, one .json file per stored message.
    int mailCount() const { return int(QDir(mailDir).entryList({s("*.json")}, QDir::Files).size()); }

    ServerProcess smtp;
    QString mailDir;
};

TEST_F(ContributeTest, AnHttpOnlySiteIsMailedWithItsFilesInOrder) {
    // An HTTP-post site is mailed with its ini, its category file and both HTTP scripts. Another
    // site's script with the same suffix is left out.
    startServer();
    dir.write(s("sites/Depot.ini"), "[SETTINGS]\r\nUSE_HTTP_POST=1\r\n");
    dir.write(s("cat/Depot Cat1.cat"), "1\">Games\r\n");
    dir.write(s("sites/Depot HTTP_UPDATE.scp"), "upd=%APPNAME%\r\n");
    dir.write(s("sites/Depot HTTP_NEW.scp"), QByteArray("new=%APPNAME%\r\n\xE9\x00\x01", 20));
    dir.write(s("sites/Other HTTP_NEW.scp"), "not this one");
    // The user's own mail server is never used.
    model->Settings.SMTP = s("127.0.0.1:1");
    TContributeFrm* seen = nullptr;
    // Runs when each box appears. It proves the server already stored the message before the
    // thank-you box was shown.
    dialogs.onCall = [&](const platform::ScriptedDialogs::Call& call) {
        if (call.text == s("Submission Sent. Thank You!")) {
            EXPECT_EQ(mailCount(), 1) << "the server had the message before the box";
        }
    };
    // The form has no close button, Submit is the default and the progress panel is hidden until
    // Submit is pressed.
    dialogs.onModal = [&](QDialog& form) {
        seen = qobject_cast<TContributeFrm*>(&form);
        EXPECT_EQ(form.windowTitle(), s("Contribute Engine to Vantorel:"));
        EXPECT_FALSE(form.windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_TRUE(seen->SubmitBtn->isDefault());
        EXPECT_TRUE(seen->Panel1->isHidden());
        seen->SubmitBtn->click();
        // Nothing is put back: the dialog closes.
        EXPECT_FALSE(seen->SubmitBtn->isEnabled());
        EXPECT_FALSE(seen->CancelBtn->isEnabled());
        EXPECT_TRUE(seen->Label1->isHidden());
        EXPECT_TRUE(seen->Label2->isHidden());
        EXPECT_FALSE(seen->Panel1->isHidden());
        return form.result();
    };

    // The send finishes inside the call, since the mail is counted straight after without waiting.
    EXPECT_TRUE(online::ContributeBtnClick(*model, s("Depot"), {}, nullptr));

    EXPECT_EQ(dialogs.kinds(), (QStringList{s("modal"), s("message")}));
    EXPECT_EQ(dialogs.texts().value(1), s("Submission Sent. Thank You!"));
    EXPECT_TRUE(dialogs.calls.value(1).beepBefore);
    ASSERT_EQ(mailCount(), 1);
    const QJsonObject envelope = QJsonDocument::fromJson(dir.read(s("mail/1.json"))).object();
    // The envelope sender is the contact's e-mail, and the single recipient is the configured
    // submission address.
    EXPECT_EQ(envelope[s("mail_from")].toString(), s("jane@acme.example"));
    EXPECT_EQ(envelope[s("rcpt_tos")].toArray().first().toString(), s("engines@maker.example"));
    const DecodedMail mail = decodeMailFile(dir.file(s("mail/1.eml")));
    // Subject and body text both name the site, the sender name is the contact, and the message is
    // multipart so that files can be attached.
    EXPECT_EQ(mail.field("subject"), s("New Site Submission for: Depot"));
    EXPECT_EQ(mail.field("from_name"), s("Jane Miller"));
    EXPECT_EQ(mail.field("from_address"), s("jane@acme.example"));
    EXPECT_EQ(mail.field("to_name"), s("Postrix Engine Submissions"));
    EXPECT_EQ(mail.field("to_address"), s("engines@maker.example"));
    EXPECT_EQ(mail.field("content_type"), s("multipart/mixed"));
    EXPECT_EQ(mail.text.trimmed(), s("New Site Submission for: Depot"));
    // The expected order is ini, category file, then HTTP_NEW before HTTP_UPDATE, although UPDATE
    // was written first.
    const QStringList names = {s("Depot.ini"), s("Depot Cat1.cat"), s("Depot HTTP_NEW.scp"),
                               s("Depot HTTP_UPDATE.scp")};
    ASSERT_EQ(mail.attachments.size(), names.size());
    for (int i = 0; i < names.size(); ++i) {
        EXPECT_EQ(mail.attachments[i].name, names[i]);
        // .cat files are read back from cat/ and all others from sites/.
        const QString folder = names[i].endsWith(s(".cat")) ? s("cat/") : s("sites/");
        EXPECT_EQ(mail.attachments[i].data, dir.read(folder + names[i])) << qPrintable(names[i]);
    }
}

TEST_F(ContributeTest, UnsavedEditsAreSavedBeforeTheDialogOpens) {
    // With EngineSaved false, the save callback runs before the dialog opens. The mail therefore
    // carries the edited ini rather than old.
    startServer();
    dir.write(s("sites/Depot.ini"), "old");
    bool savedBeforeDialog = false;
    model->EngineSaved = false;
    int saves = 0;
    const auto save = [&] {
        ++saves;
        dir.write(s("sites/Depot.ini"), "[SETTINGS]\r\nSITEURL=edited\r\n");
        model->EngineSaved = true;
    };
    dialogs.onModal = [&](QDialog& form) {
        // True only if exactly one save happened before the dialog appeared.
        savedBeforeDialog = saves == 1;
        qobject_cast<TContributeFrm*>(&form)->SubmitBtn->click();
        return form.result();
    };
    EXPECT_TRUE(online::ContributeBtnClick(*model, s("Depot"), save, nullptr));
    EXPECT_TRUE(savedBeforeDialog);
    // Polls until the server has stored the message.
    ASSERT_TRUE(waitUntil([&] { return mailCount() == 1; }));
    const DecodedMail mail = decodeMailFile(dir.file(s("mail/1.eml")));
    ASSERT_EQ(mail.attachments.size(), 1);
    EXPECT_EQ(mail.attachments[0].data, QByteArray("[SETTINGS]\r\nSITEURL=edited\r\n"));

    // Saved engine: nothing is saved again.
    EXPECT_TRUE(contribute(s("Depot"), true, save));
    EXPECT_EQ(saves, 1);
}

TEST_F(ContributeTest, ASiteWithoutFilesIsStillMailed) {
    // A site with no files on disk is still mailed, with no attachments and the usual subject.
    startServer();
    EXPECT_TRUE(contribute(s("Nothing Here")));
    ASSERT_TRUE(waitUntil([&] { return mailCount() == 1; }));
    const DecodedMail mail = decodeMailFile(dir.file(s("mail/1.eml")));
    EXPECT_TRUE(mail.attachments.isEmpty());
    EXPECT_EQ(mail.field("subject"), s("New Site Submission for: Nothing Here"));
}

TEST_F(ContributeTest, MissingContactInfoSendsNothing) {
    // A blank contact name, an address without @ or an empty address each stop the send after
    // Submit, with one beeping message.
    startServer();
    dir.write(s("sites/Depot.ini"), "x");
    const std::pair<const char*, const char*> contacts[] = {
        {"", "jane@acme.example"}, {"Jane", "jane.acme.example"}, {"Jane", ""}};
    for (const auto& [name, address] : contacts) {
        dialogs.clear();
        src.company[CompanyField::Contact] = s(name);
        src.company[CompanyField::Email] = s(address);
        EXPECT_FALSE(contribute(s("Depot")));
        EXPECT_EQ(dialogs.kinds(), (QStringList{s("modal"), s("message")}));
        EXPECT_EQ(dialogs.texts().value(1),
                  s("You do not have your company contact info filled in. Please do so now!"));
        EXPECT_TRUE(dialogs.calls.value(1).beepBefore);
    }
    // Waits 200 ms, so a message sent in error would have reached the server before the count.
    QTest::qWait(200);
    EXPECT_EQ(mailCount(), 0);
}

TEST_F(ContributeTest, AFailedSendKeepsTheButtonForAnotherTry) {
    // A refused recipient, a refused sender and a port where nothing listens all end in the same
    // beeping error box and a false return.
    struct Case {
        const char* what;
        QStringList serverArgs;
        bool refused; // nothing listens
    } cases[] = {
        {"recipient refused", {s("--reject"), s("engines@maker.example")}, false},
        {"sender refused", {s("--reject-sender"), s("jane@acme.example")}, false},
        {"no server", {}, true},
    };
    for (const Case& c : cases) {
        dialogs.clear();
        // Stops any server from the last case, so each case starts from its own server or none.
        smtp.stop();
        if (c.refused)
            pointAt(closedPort());
        else
            startServer(c.serverArgs);
        EXPECT_FALSE(contribute(s("Depot"))) << c.what;
        EXPECT_EQ(dialogs.kinds(), (QStringList{s("modal"), s("message")})) << c.what;
        EXPECT_EQ(dialogs.texts().value(1), s("ERROR -> Submission Could Not Be Sent!")) << c.what;
        EXPECT_TRUE(dialogs.calls.value(1).beepBefore);
    }
    // A rejected sender or recipient leaves no stored message.
    EXPECT_EQ(mailCount(), 0);
}

TEST_F(ContributeTest, CancelAndUnusableNamesSendNothing) {
    // Cancel sends nothing and shows no box after the dialog.
    startServer();
    EXPECT_FALSE(contribute(s("Depot"), false));
    EXPECT_EQ(dialogs.kinds(), QStringList{s("modal")});

    dialogs.clear();
    dir.write(s("evil.ini"), "secret");
    // A site name containing ../ is refused with one error box before the dialog opens. The
    // evil.ini one folder up is never mailed.
    EXPECT_FALSE(contribute(s("../evil")));
    EXPECT_EQ(dialogs.kinds(), QStringList{s("errorMessage")});
    QTest::qWait(200);
    EXPECT_EQ(mailCount(), 0);
}

} // namespace
