/*
 * Shows the dialog that mails one site's engine files to the maker's submission address, plus the
 * helper that opens it from the Site Builder. The sender is the company contact name and email,
 * read through the expander source. SubmitBtnClick builds the message from the files of the sites
 * and catalogue folders, sends it through the SMTP client, and records the outcome in SendFailed
 * and Sent. While sending, both buttons are disabled and sending_ keeps reject() from closing the
 * dialog.
 */
#include "TContributeFrm.h"

#include "Contribution.h"
#include "engines/ExpanderSource.h"
#include "model/Services.h"
#include "model/Workspace.h"
#include "platform/Clock.h"
#include "platform/Cursor.h"
#include "platform/FileNames.h"
#include "platform/SmtpClient.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

template <typename T> T* named(T* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace

// CustomizeWindowHint with only WindowTitleHint gives a title bar with no close box. Cancel and
// Escape are then the only ways out, and both go through reject().
TContributeFrm::TContributeFrm(Workspace& model, const QString& site, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), model_(model), site_(site) {
    setObjectName(QStringLiteral("ContributeFrm"));
    setWindowTitle(QStringLiteral("Contribute Engine to Vantorel:"));

    Label1 = named(new QLabel(QStringLiteral(
                       "  If the current site was added directly by you as a new site and you would like to "
                       "contribute the site and its engine data to Vantorel for addition into future updates then "
                       "we welcome your submission.")),
                   "Label1");
    Label2 = named(new QLabel(QStringLiteral("  Click the \"Submit\" button below to submit your new added site. The "
                                             "data files for the added site will be sent via email to Vantorel.")),
                   "Label2");
    for (QLabel* text : {Label1, Label2})
        text->setWordWrap(true);
    Panel1 = named(new QFrame, "Panel1");
    Panel1->setFrameShape(QFrame::StyledPanel);
    auto* panelText = new QLabel(QStringLiteral("Sending Submission. Please Wait..."));
    panelText->setAlignment(Qt::AlignCenter);
    (new QVBoxLayout(Panel1))->addWidget(panelText);
    Panel1->hide();
    SubmitBtn = named(new QPushButton(QStringLiteral("Submit")), "SubmitBtn");
    SubmitBtn->setDefault(true);
    CancelBtn = named(new QPushButton(QStringLiteral("Cancel")), "CancelBtn");

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SubmitBtn);
    buttons->addWidget(CancelBtn);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addWidget(Panel1);
    layout->addLayout(buttons);
    setFixedWidth(420);

    msSMTP = new platform::SmtpClient(this);
    // Both failure signals only set SendFailed; SubmitBtnClick reads it after send() returns.
    connect(msSMTP, &platform::SmtpClient::error, this, [this](const QString&) { SendFailed = true; });
    connect(msSMTP, &platform::SmtpClient::addressRejected, this, [this](const QString&) { SendFailed = true; });
    connect(SubmitBtn, &QPushButton::clicked, this, &TContributeFrm::SubmitBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TContributeFrm::reject);
}

TContributeFrm::~TContributeFrm() = default;

void TContributeFrm::SubmitBtnClick() {
    platform::Dialogs& dialogs = model_.dialogs();
    const ExpanderSource* source = model_.expanderSource();
    const online::contribution::Sender sender{source ? source->companyField(CompanyField::Contact) : QString(),
                                              source ? source->companyField(CompanyField::Email) : QString()};
    // When canSend refuses the contact details, the user is told to fill them in and the dialog
    // closes as rejected, with nothing sent.
    if (!online::contribution::canSend(sender)) {
        dialogs.beep();
        dialogs.message(QStringLiteral("You do not have your company contact info filled in. Please do so now!"));
        QDialog::reject();
        return;
    }

    {
        // The busy cursor lives only in this block, so it is gone before the result box is shown.
        platform::BusyCursor busy;
        sending_ = true;
        SubmitBtn->setEnabled(false);
        CancelBtn->setEnabled(false);
        Label1->hide();
        Label2->hide();
        Panel1->show();

        const Services services = Services::load(model_.programDir());
        platform::MailMessage mail = online::contribution::message(
            sender, services.MakerSubmissionAddress, site_,
            online::contribution::engineFiles(model_.GWide.SitesDir, model_.GWide.CatDir, site_));
        mail.date = model_.clock().now();
        msSMTP->setServer(services.MakerMailServer);
        msSMTP->setMessage(mail);
        // Reset right before sending, because the error signals set it during sending and nothing
        // turns it off again.
        SendFailed = false;
        try {
            // A false return counts as a failure even when neither error signal fired.
            if (!msSMTP->send())
                SendFailed = true;
        } catch (const std::exception&) {
            // An engine file that cannot be read fails the send like the server would.
            SendFailed = true;
        }
        sending_ = false;
    }

    dialogs.beep();
    if (SendFailed) {
        dialogs.message(QStringLiteral("ERROR -> Submission Could Not Be Sent!"));
        QDialog::reject();
        return;
    }
    dialogs.message(QStringLiteral("Submission Sent. Thank You!"));
    // Sent is set only here, after the success box; every other path leaves it false.
    Sent = true;
    accept();
}

// While sending_ is set, Escape is ignored, so the dialog and its SMTP client stay alive until
// send() ends.
void TContributeFrm::reject() {
    if (!sending_)
        QDialog::reject();
}

namespace online {

bool ContributeBtnClick(Workspace& model, const QString& site, const std::function<void()>& saveEngineFirst,
                        QWidget* parent) {
    // An empty site name returns false without any message.
    if (site.isEmpty())
        return false;
    // The name comes from the engine list, which holds only usable names;
    // one that is not never becomes a path.
    const QString reason = platform::files::invalidNameReason(site, platform::files::NameKind::Site);
    if (!reason.isEmpty()) {
        model.dialogs().beep();
        model.dialogs().errorMessage(reason);
        return false;
    }
    // Unsaved edits are saved only when a save callback was given. With none, the files on disk
    // are sent as they are.
    if (!model.EngineSaved && saveEngineFirst) {
        platform::BusyCursor busy;
        saveEngineFirst();
    }
    // The dialog lives on the stack for this call, so Sent is read after runModal returns and
    // before the dialog is destroyed.
    TContributeFrm form(model, site, parent);
    model.dialogs().runModal(form);
    return form.Sent;
}

} // namespace online
