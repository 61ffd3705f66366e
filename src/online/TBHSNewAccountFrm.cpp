/*
 * Builds the form that asks BHS for a new account, prefilled from the company the model's expander
 * source shows, and sends it as one form-encoded POST. RequestAccountBtnClick checks the required
 * edits, writes placeholders into the optional ones, posts, and turns the collected answer into
 * NewAccountId before closing the dialog. While the request runs, the client's signals update
 * Statlbl and add to ResponseText. HTTPTimerTimer ends the request after 90 s, and reject() ends
 * it when the user closes the dialog. TimedOut and stopped_ then tell the request code which of
 * these happened.
 */
#include "TBHSNewAccountFrm.h"

#include "BhsWire.h"
#include "engines/ExpanderSource.h"
#include "model/Services.h"
#include "model/Workspace.h"
#include "platform/FileError.h"
#include "platform/RunHandler.h"
#include "platform/HttpClient.h"
#include "platform/TextFile.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

template <typename T> T* named(T* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace

TBHSNewAccountFrm::TBHSNewAccountFrm(Workspace& model, QWidget* parent) : QDialog(parent), model_(model) {
    setObjectName(QStringLiteral("BHSNewAccountFrm"));
    setWindowTitle(QStringLiteral("Get New BHS Account:"));

    const ExpanderSource* source = model_.expanderSource();
    // With no expander source, every prefilled field starts empty instead of failing.
    auto company = [source](CompanyField field) { return source ? source->companyField(field) : QString(); };

    fields_ = new QGridLayout;
    CompanyNameEdit = addEdit("CompanyNameEdit", "Company Name:", company(CompanyField::Name), 50);
    Address1Edit = addEdit("Address1Edit", "Address1:", company(CompanyField::Address), 50);
    Address2Edit = addEdit("Address2Edit", "Address2:", QString(), 50);
    CityEdit = addEdit("CityEdit", "City:", company(CompanyField::City), 50);
    // Both parts go into one edit joined by a slash, so with state "CA" and country "USA" the edit
    // starts as "CA/USA".
    StateCountryEdit =
        addEdit("StateCountryEdit",
                "State/Country:", company(CompanyField::State) + QLatin1Char('/') + company(CompanyField::Country), 25);
    ZipCodeEdit = addEdit("ZipCodeEdit", "Zip Code:", company(CompanyField::Zip), 10);
    PhoneEdit = addEdit("PhoneEdit", "Phone#:", company(CompanyField::Phone), 50);
    EmailEdit = addEdit("EmailEdit", "Email:", company(CompanyField::Mail), 255);
    FTPEdit = addEdit("FTPEdit", "FTP Site:", QString(), 255);
    WebEdit = addEdit("WebEdit", "Web Site:", company(CompanyField::Url), 255);

    PromptLbl = named(new QLabel(QStringLiteral("  Please make any changes as needed then click on the \"Request "
                                                "Account\" button to request your new account!")),
                      "PromptLbl");
    PromptLbl->setWordWrap(true);
    RequestAccountBtn = named(new QPushButton(QStringLiteral("Request Account")), "RequestAccountBtn");
    RequestAccountBtn->setDefault(true);
    CancelBtn = named(new QPushButton(QStringLiteral("Cancel")), "CancelBtn");

    StatPanel = named(new QFrame, "StatPanel");
    StatPanel->setFrameShape(QFrame::StyledPanel);
    auto* waitText = new QLabel(QStringLiteral("Requesting BHS Account.   Please Wait..."));
    waitText->setAlignment(Qt::AlignCenter);
    Statlbl = named(new QLabel(QStringLiteral("(Connecting to BHS Server)")), "Statlbl");
    Statlbl->setAlignment(Qt::AlignCenter);
    auto* panelLayout = new QVBoxLayout(StatPanel);
    panelLayout->addWidget(waitText);
    panelLayout->addWidget(Statlbl);
    StatPanel->hide();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(RequestAccountBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PromptLbl);
    layout->addLayout(fields_);
    layout->addWidget(StatPanel);
    layout->addLayout(buttons);
    setMinimumWidth(460);

    HTTP1 = new platform::HttpClient(this);
    HTTP1->setUserAgent(QStringLiteral("PostrixWeb"));
    HTTPTimer = new QTimer(this);
    HTTPTimer->setSingleShot(true);
    HTTPTimer->setInterval(90000);

    connect(RequestAccountBtn, &QPushButton::clicked, this,
            [this] { platform::runHandler(model_.dialogs(), [this] { RequestAccountBtnClick(); }); });
    connect(CancelBtn, &QPushButton::clicked, this, &TBHSNewAccountFrm::reject);
    connect(HTTPTimer, &QTimer::timeout, this, &TBHSNewAccountFrm::HTTPTimerTimer);
    connect(HTTP1, &platform::HttpClient::connected, this,
            [this](int, const QString&) { setStatus(QStringLiteral("(Connected To BHS)")); });
    connect(HTTP1, &platform::HttpClient::error, this,
            [this](int, const QString&) { setStatus(QStringLiteral("(Connection Error)")); });
    connect(HTTP1, &platform::HttpClient::startTransfer, this,
            [this] { setStatus(QStringLiteral("(Receiving Data From BHS...)")); });
    // Blocks are decoded by fromCp1252. Appending stops once the collected text has reached
    // MaxResponseBytes characters, but the block that crosses that bound is still kept whole.
    connect(HTTP1, &platform::HttpClient::transfer, this, [this](qint64, const QByteArray& block) {
        if (ResponseText.size() < online::bhs::MaxResponseBytes)
            ResponseText += platform::text::fromCp1252(block);
    });
}

TBHSNewAccountFrm::~TBHSNewAccountFrm() = default;

// Each call adds its caption and edit as the next row of fields_, so the order of the calls in the
// constructor is the order on screen. For example, a limit of 10 with a prefilled zip code of 12
// characters gives a maximum length of 12.
QLineEdit* TBHSNewAccountFrm::addEdit(const char* name, const char* caption, const QString& value, int limit) {
    auto* edit = named(new QLineEdit(this), name);
    edit->setText(value);
    // The limit is for typing: a longer value taken from the company page is
    // offered whole rather than cut.
    edit->setMaxLength(std::max<int>(limit, static_cast<int>(value.size())));
    const int row = fields_->rowCount();
    fields_->addWidget(new QLabel(QLatin1String(caption), this), row, 0);
    fields_->addWidget(edit, row, 1);
    return edit;
}

void TBHSNewAccountFrm::setStatus(const QString& text) {
    Statlbl->setText(text);
    emit statusChanged(text);
}

void TBHSNewAccountFrm::RequestAccountBtnClick() {
    platform::Dialogs& dialogs = model_.dialogs();
    // Address2, FTP site and web site are the optional edits. The first empty one of these seven
    // stops the request before anything is sent.
    for (const QLineEdit* required :
         {CompanyNameEdit, Address1Edit, CityEdit, StateCountryEdit, ZipCodeEdit, PhoneEdit, EmailEdit}) {
        if (required->text().isEmpty()) {
            dialogs.beep();
            dialogs.errorMessage(QStringLiteral("You must fill in all fields!"));
            return;
        }
    }
    dialogs.beep();
    // Any answer but Yes returns with the form still open and nothing sent.
    if (dialogs.yesNo(QStringLiteral("Are you currently connected to the Internet?")) != platform::Dialogs::Answer::Yes)
        return;

    // ResponseText and TimedOut are reset before the timer starts, so leftovers of an earlier
    // attempt in this dialog cannot be read as this answer.
    StatPanel->show();
    ResponseText.clear();
    TimedOut = false;
    HTTPTimer->start();

    // The placeholders are written into the edits themselves, so the user sees what was sent and a
    // second attempt sends the same values.
    if (Address2Edit->text().isEmpty())
        Address2Edit->setText(QStringLiteral(" "));
    if (FTPEdit->text().isEmpty())
        FTPEdit->setText(QStringLiteral("none"));
    if (WebEdit->text().isEmpty())
        WebEdit->setText(QStringLiteral("none"));
    const online::bhs::NewAccount account{
        CompanyNameEdit->text(), Address1Edit->text(), Address2Edit->text(), CityEdit->text(), StateCountryEdit->text(),
        ZipCodeEdit->text(),     PhoneEdit->text(),    EmailEdit->text(),    FTPEdit->text(),  WebEdit->text()};
    // The server address is loaded from the services settings under the program folder on each
    // request and combined with the page name by pageUrl.
    HTTP1->setUrl(online::bhs::pageUrl(Services::load(model_.programDir()).BhsUrl, online::bhs::NewAccountPage));
    HTTP1->setContentType(QStringLiteral("application/x-www-form-urlencoded"));
    HTTP1->setPostData(online::bhs::newAccountBody(account));
    // The checks after post() rely on HTTPTimerTimer or reject() having set TimedOut or stopped_
    // before it returns.
    const bool ok = HTTP1->post();
    HTTPTimer->stop();
    // If the user closed the dialog, reject() has already stopped the client and closed the
    // dialog, so there is no error box and no second close.
    if (stopped_)
        return;
    if (TimedOut || !ok) {
        HTTP1->idle();
        dialogs.beep();
        dialogs.errorMessage(QStringLiteral("Could not connect to BHS!"));
        QDialog::reject();
        return;
    }
    // An empty answer leaves NewAccountId as it was. While it stays empty the dialog is rejected
    // and the caller sees no number.
    if (!ResponseText.isEmpty())
        NewAccountId = online::bhs::parseNewAccountId(ResponseText);
    if (NewAccountId.isEmpty())
        QDialog::reject();
    else
        accept();
}

// Only marks the timeout and stops the client; RequestAccountBtnClick shows the error box once
// post() has returned.
void TBHSNewAccountFrm::HTTPTimerTimer() {
    TimedOut = true;
    HTTP1->idle();
    HTTPTimer->stop();
}

// When the client is idle, no request is running and the dialog just closes. Otherwise stopped_
// tells RequestAccountBtnClick to return quietly.
void TBHSNewAccountFrm::reject() {
    if (HTTP1->action() != platform::HttpClient::Action::Idle) {
        stopped_ = true;
        HTTPTimer->stop();
        HTTP1->idle();
    }
    QDialog::reject();
}
