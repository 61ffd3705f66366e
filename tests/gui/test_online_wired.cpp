// The BHS ID# button and the contribution as the main window reaches them:
// the company page's button, the Site Builder's "Contribute!" with its
// visibility, and the Byte Format group's menu item; against the BHS and
// SMTP test servers.
#include "MailDecode.h"
#include "ProgramFixture.h"
#include "QtPrinters.h"
#include "ServerProcess.h"
#include "WaitUntil.h"

#include "engines/SiteBuilderPage.h"
#include "model/Workspace.h"
#include "online/TBHSFrm.h"
#include "online/TContributeFrm.h"
#include "platform/IniFile.h"
#include "profiles/CompanyInfoPage.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

using Answer = platform::Dialogs::Answer;

namespace {

// Every expected text and path in this file goes through this helper, so each literal is read as
// UTF-8 in one place.
QString s(const char* text) {
    return QString::fromUtf8(text);
}

// Each test starts with one company that has an empty BHSID and one maker site. Two local server
// processes are also running, and their ports are written into services.ini so that the program's
// online calls go to them.
class OnlineWiredTest : public ProgramFixture {
protected:
    // Started with bhs.log as its argument; it answers the BHS account requests that the company
    // page's button makes.
    ServerProcess bhs;
    // Writes each message it receives into the mail folder; mailCount and decodeMailFile read them
    // back from there.
    ServerProcess smtp;

    // The servers must start before services.ini is written, because that file embeds their ports.
    // A failed ASSERT here stops the test before start() runs.
    void SetUp() override {
        // companies.dat lists the company names. The profile written next is the one shown at
        // start, and its BHSID is empty so the button has to fetch an ID.
        dir.write(s("companies/companies.dat"), "Acme Software\r\n");
        dir.write(s("companies/Acme Software.dat"),
                  "[COMPANY]\r\nCONAME=Acme Software\r\nBHSID=\r\nCONTACT=Jane Miller\r\nCEMAIL=jane@acme.example\r\n"
                  "CADDR=12 Harbour Road\r\nCCITY=Portsmouth\r\nCSTATE=NH\r\nCZIP=03801\r\nCCOUNTRY=US\r\n"
                  "CPHONE=+1 555 0100\r\nCURL=http://www.acme.example/\r\nCCMAIL=sales@acme.example\r\n");
        // Sites.dat lists Maker Site. Its .ini turns HTTP posting on, and its HTTP_NEW.scp is the
        // file the menu test later expects back byte for byte as an attachment. User_Sites.dat
        // starts empty.
        dir.write(s("sites/Sites.dat"), "Maker Site\r\n");
        dir.write(s("sites/Maker Site.ini"), "[SETTINGS]\r\nUSE_HTTP_POST=1\r\n");
        dir.write(s("sites/Maker Site HTTP_NEW.scp"), "maker=%APPNAME%\r\n");
        dir.write(s("sites/User_Sites.dat"), "");
        ASSERT_TRUE(bhs.start(s("bhs_server.py"), {dir.file(s("bhs.log"))})) << qPrintable(bhs.error());
        ASSERT_TRUE(smtp.start(s("smtp_server.py"), {dir.file(s("mail"))})) << qPrintable(smtp.error());
        // The BHS URL ends in /accounts on the BHS server's port, and mail goes to the SMTP
        // server's port. MakerSubmissionAddress is written alongside as the address for
        // contributions.
        dir.write(s("services.ini"), "[SERVICES]\r\nBhsUrl=http://127.0.0.1:" + QByteArray::number(bhs.port()) +
                                         "/accounts\r\nMakerMailServer=127.0.0.1:" + QByteArray::number(smtp.port()) +
                                         "\r\nMakerSubmissionAddress=engines@maker.example\r\n");
    }

    TCompanyInfoPage* company() { return main()->CompanyInfoSheet; }
    TSiteBuilderPage* builder() { return main()->SiteBuilderSheet; }
    // Counts the *.json files in mail/, one per message received. The message itself is then read
    // from the matching N.eml.
    int mailCount() const { return int(QDir(dir.file(s("mail"))).entryList({s("*.json")}, QDir::Files).size()); }

    // Presses Submit in the contribution dialog; New Site's name dialog gets name.
    void answerDialogs(const QString& newSite = {}) {
        // The site-name dialog gets the name typed into Edit1 and is accepted. Every other modal
        // must be the contribution dialog; if it is not, the test records a failure and rejects
        // the dialog instead of dereferencing null.
        dialogs.onModal = [newSite](QDialog& form) {
            if (form.objectName() == s("SiteEntryFrm")) {
                form.findChild<QLineEdit*>(s("Edit1"))->setText(newSite);
                return int(QDialog::Accepted);
            }
            auto* contribute = qobject_cast<TContributeFrm*>(&form);
            EXPECT_NE(contribute, nullptr) << qPrintable(form.objectName());
            if (!contribute)
                return int(QDialog::Rejected);
            // Submit runs the dialog's own send, and its result is handed back as the modal's
            // outcome.
            contribute->SubmitBtn->click();
            return contribute->result();
        };
    }
};

// With no ID saved, the button opens the BHS form. Browse fills the account list from the test
// server, the first account is picked, and Use Selected ends the form. The queued Yes answers the
// connection question.
TEST_F(OnlineWiredTest, AnAccountChosenFromTheListIsSavedWithTheCompanyAndFoundAfterARestart) {
    start();
    ASSERT_EQ(company()->companyName(), s("Acme Software"));
    ASSERT_TRUE(main()->model().BHSID.isEmpty());
    dialogs.onModal = [](QDialog& form) {
        auto* bhsForm = qobject_cast<TBHSFrm*>(&form);
        EXPECT_NE(bhsForm, nullptr) << qPrintable(form.objectName());
        if (!bhsForm)
            return int(QDialog::Rejected);
        bhsForm->BrowseBtn->click();
        bhsForm->AccountList->setCurrentItem(bhsForm->AccountList->topLevelItem(0));
        bhsForm->UseSelectedBtn->click();
        return bhsForm->result();
    };
    dialogs.answers.enqueue(Answer::Yes);

    company()->BHSIDBtn->click();

    EXPECT_EQ(dialogs.texts(), (QStringList{s("BHSFrm"), s("Are you currently connected to the Internet?"),
                                            s("Your BHS ID# is: 1234")}));
    // The ID reaches the model but CompanySaved stays false, so it counts as an unsaved edit until
    // Save writes BHSID into the profile.
    EXPECT_EQ(main()->model().BHSID, s("1234"));
    EXPECT_FALSE(main()->model().CompanySaved);
    company()->SaveCompanyBtn->click();
    EXPECT_EQ(platform::IniFile(dir.file(s("companies/Acme Software.dat"))).readString(s("COMPANY"), s("BHSID")),
              s("1234"));

    // Destroying the program and starting a new one over the same folder proves that the ID now
    // comes from the file.
    program.reset();
    start();
    EXPECT_EQ(main()->model().BHSID, s("1234"));
    dialogs.clear();
    company()->BHSIDBtn->click();
    // Once an ID is known, the button only reports it: there is no form, no question and no server
    // call.
    EXPECT_EQ(dialogs.kinds(), QStringList{s("message")});
    EXPECT_EQ(dialogs.texts(), QStringList{s("Your BHS ID# is: 1234")});
}

// A site added by the user shows Contribute. Pressing it with unsaved edits saves the engine
// first, mails four attachments, and hides the button on success.
TEST_F(OnlineWiredTest, ANewSiteWithUnsavedEditsIsContributedAndTheButtonGoes) {
    start();
    main()->setActivePage(Workspace::Page::SiteBuilder);
    TSiteBuilderPage* p = builder();
    // isVisibleTo(p) judges visibility relative to the page, so the result does not depend on
    // whether the window is on screen.
    EXPECT_FALSE(p->ContributeBtn->isVisibleTo(p));
    answerDialogs(s("My Depot"));
    p->EB_AddNewSiteBtn->click();
    ASSERT_EQ(p->EB_SiteNameCombo->currentText(), s("My Depot"));
    ASSERT_TRUE(p->ContributeBtn->isVisibleTo(p));

    // Unsaved: an HTTP script and one category list.
    p->EB_UseHTTPPostChk->setChecked(true);
    // These edits are unsaved; the ASSERT below confirms that before Contribute is pressed.
    p->EB_UseCatagory1->setChecked(true);
    p->EB_CatagoriesMemo1->setPlainText(s("7\">Games"));
    p->EB_NewSubmissionMemo->setPlainText(s("name=%APPNAME%"));
    p->EB_UpdateSubmissionMemo->setPlainText(s("upd=%APPNAME%"));
    ASSERT_FALSE(main()->model().EngineSaved);

    p->ContributeBtn->click();

    EXPECT_EQ(dialogs.texts().last(), s("Submission Sent. Thank You!"));
    EXPECT_TRUE(main()->model().EngineSaved);
    EXPECT_FALSE(p->ContributeBtn->isVisibleTo(p));
    // The server writes the message after the send returns, so the test polls instead of checking
    // once.
    ASSERT_TRUE(waitUntil([&] { return mailCount() == 1; }));
    const DecodedMail mail = decodeMailFile(dir.file(s("mail/1.eml")));
    EXPECT_EQ(mail.field("subject"), s("New Site Submission for: My Depot"));
    QStringList names;
    for (const DecodedAttachment& a : mail.attachments)
        names << a.name;
    // The expected order is the .ini, the category list, then the new and update scripts.
    EXPECT_EQ(names, (QStringList{s("My Depot.ini"), s("My Depot Cat1.cat"), s("My Depot HTTP_NEW.scp"),
                                  s("My Depot HTTP_UPDATE.scp")}));
    // The size check comes first so that the [2] below is in range; [2] is the HTTP_NEW script
    // carrying the unsaved text.
    ASSERT_EQ(mail.attachments.size(), 4);
    EXPECT_TRUE(mail.attachments[2].data.startsWith("name=%APPNAME%"));
}

TEST_F(OnlineWiredTest, TheButtonHidesWhenAnEngineLoadsAndStaysAfterAFailedSend) {
    start();
    main()->setActivePage(Workspace::Page::SiteBuilder);
    TSiteBuilderPage* p = builder();
    answerDialogs(s("Second"));
    p->EB_AddNewSiteBtn->click();
    ASSERT_TRUE(p->ContributeBtn->isVisibleTo(p));

    // With the SMTP server stopped the send fails, and the button must stay so the user can try
    // again.
    smtp.stop();
    p->ContributeBtn->click();
    EXPECT_EQ(dialogs.texts().last(), s("ERROR -> Submission Could Not Be Sent!"));
    EXPECT_TRUE(p->ContributeBtn->isVisibleTo(p));

    const int maker = p->EB_SiteNameCombo->findText(s("Maker Site"));
    ASSERT_GE(maker, 0);
    p->EB_SiteNameCombo->setCurrentIndex(maker);
    // setCurrentIndex does not emit activated; only a user choice does in Qt. Emitting it by hand
    // loads Maker Site as a user would, and that hides the button.
    emit p->EB_SiteNameCombo->activated(maker);
    EXPECT_FALSE(p->ContributeBtn->isVisibleTo(p));
}

// The menu item works even for a maker site, whose folder holds only an .ini and a new-submission
// script, so the mail carries exactly those two.
TEST_F(OnlineWiredTest, TheMenuItemContributesTheShownSiteEvenOneOfTheMakers) {
    start();
    main()->setActivePage(Workspace::Page::SiteBuilder);
    TSiteBuilderPage* p = builder();
    const int maker = p->EB_SiteNameCombo->findText(s("Maker Site"));
    ASSERT_GE(maker, 0);
    p->EB_SiteNameCombo->setCurrentIndex(maker);
    emit p->EB_SiteNameCombo->activated(maker);
    auto* item = main()->findChild<QAction*>(s("Mnu_Contribute"));
    ASSERT_NE(item, nullptr);
    // remove('&') drops the mnemonic marker so the comparison checks only the visible text.
    EXPECT_EQ(item->text().remove(QLatin1Char('&')), s("Contribute Site To Vantorel"));
    // The empty name is never used, because no site-name dialog is expected here.
    answerDialogs();

    item->trigger();

    EXPECT_EQ(dialogs.texts().last(), s("Submission Sent. Thank You!"));
    ASSERT_TRUE(waitUntil([&] { return mailCount() == 1; }));
    const DecodedMail mail = decodeMailFile(dir.file(s("mail/1.eml")));
    EXPECT_EQ(mail.field("subject"), s("New Site Submission for: Maker Site"));
    ASSERT_EQ(mail.attachments.size(), 2);
    EXPECT_EQ(mail.attachments[0].name, s("Maker Site.ini"));
    EXPECT_EQ(mail.attachments[1].data, dir.read(s("sites/Maker Site HTTP_NEW.scp")));
}

} // namespace
