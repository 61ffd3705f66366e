/*
 * Runs the modal dialog that gets the company an account ID, either by fetching the server's
 * account list and picking a row or through the new-account form. BrowseBtnClick drives the fetch:
 * it resets ResponseText and TimedOut, starts a single-shot 90-second timer and runs the client's
 * get, while the client's signals update the status label and append received blocks to
 * ResponseText. HTTPTimerTimer and reject stop a running request by idling the client; reject also
 * sets stopped_ so the fetch ends silently. A chosen number reaches the workspace's BHSID through
 * acceptNumber, and BHSIDBtnClick opens the dialog.
 */
#include "TBHSFrm.h"

#include "BhsWire.h"
#include "TBHSNewAccountFrm.h"
#include "engines/ExpanderSource.h"
#include "model/Services.h"
#include "model/Workspace.h"
#include "platform/FileError.h"
#include "platform/RunHandler.h"
#include "platform/HttpClient.h"
#include "platform/TextFile.h"

#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Sets the object name and returns the widget, so creation and naming fit in one expression.
template <typename T> T* named(T* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QString company(const Workspace& model, CompanyField field) {
    const ExpanderSource* source = model.expanderSource();
    // Without an expander source the company name reads as empty, which BHSIDBtnClick treats as no
    // company defined.
    return source ? source->companyField(field) : QString();
}

} // namespace

TBHSFrm::TBHSFrm(Workspace& model, QWidget* parent) : QDialog(parent), model_(model) {
    setObjectName(QStringLiteral("BHSFrm"));
    setWindowTitle(QStringLiteral("Beverly Hills Software ID"));

    Label1 = named(new QLabel(QStringLiteral(
                       "If you already have an account set up with Beverly Hills Software, click the Browse button. "
                       "If you need a new account set up with them, simply click the \"Get New Account\" button.")),
                   "Label1");
    Label1->setWordWrap(true);
    BrowseBtn = named(new QPushButton(QStringLiteral("Browse Accounts")), "BrowseBtn");
    GetNewAccountBtn = named(new QPushButton(QStringLiteral("Get New Account")), "GetNewAccountBtn");
    UseSelectedBtn = named(new QPushButton(QStringLiteral("Use Selected")), "UseSelectedBtn");
    // Stays disabled until a fetch has filled the list.
    UseSelectedBtn->setEnabled(false);
    CancelBtn = named(new QPushButton(QStringLiteral("Cancel")), "CancelBtn");

    AccountList = named(new QTreeWidget, "AccountList");
    AccountList->setColumnCount(2);
    AccountList->setHeaderLabels({QStringLiteral("Company"), QStringLiteral("ID")});
    AccountList->setRootIsDecorated(false);
    AccountList->setUniformRowHeights(true);
    AccountList->header()->setStretchLastSection(false);
    AccountList->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    AccountList->header()->resizeSection(1, 90);
    AccountList->setMinimumSize(420, 220);

    PleaseWaitPanel = named(new QFrame, "PleaseWaitPanel");
    PleaseWaitPanel->setFrameShape(QFrame::StyledPanel);
    PleaseWaitPanel->setMinimumSize(420, 220);
    auto* waitText = new QLabel(QStringLiteral("Getting BHS Accounts. Please wait..."));
    waitText->setAlignment(Qt::AlignCenter);
    Statlbl = named(new QLabel(QStringLiteral("(Connecting to BHS Server)")), "Statlbl");
    Statlbl->setAlignment(Qt::AlignCenter);
    auto* waitLayout = new QVBoxLayout(PleaseWaitPanel);
    waitLayout->addStretch();
    waitLayout->addWidget(waitText);
    waitLayout->addWidget(Statlbl);
    waitLayout->addStretch();
    PleaseWaitPanel->hide();

    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {BrowseBtn, GetNewAccountBtn, UseSelectedBtn, CancelBtn})
        buttons->addWidget(b);
    buttons->addStretch();
    // The panel stands where the list is while the list is hidden.
    auto* middle = new QGridLayout;
    middle->addWidget(AccountList, 0, 0);
    middle->addWidget(PleaseWaitPanel, 0, 0);
    middle->addLayout(buttons, 0, 1);
    middle->setColumnStretch(0, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addLayout(middle);
    resize(620, 330);

    HTTP1 = new platform::HttpClient(this);
    HTTP1->setUserAgent(QStringLiteral("PostrixWeb"));
    HTTPTimer = new QTimer(this);
    HTTPTimer->setSingleShot(true);
    // 90000 ms bounds one account-list fetch; HTTPTimerTimer stops the request when it fires.
    HTTPTimer->setInterval(90000);

    connect(BrowseBtn, &QPushButton::clicked, this, [this] { platform::runHandler(model_.dialogs(), [this] { BrowseBtnClick(); }); });
    connect(GetNewAccountBtn, &QPushButton::clicked, this, [this] { platform::runHandler(model_.dialogs(), [this] { GetNewAccountBtnClick(); }); });
    connect(UseSelectedBtn, &QPushButton::clicked, this, [this] { platform::runHandler(model_.dialogs(), [this] { UseSelectedBtnClick(); }); });
    // Cancel goes to this class's reject, which also stops a running request.
    connect(CancelBtn, &QPushButton::clicked, this, &TBHSFrm::reject);
    connect(AccountList, &QTreeWidget::itemDoubleClicked, this, [this] { AccountListDblClick(); });
    connect(HTTPTimer, &QTimer::timeout, this, &TBHSFrm::HTTPTimerTimer);
    connect(HTTP1, &platform::HttpClient::connected, this,
            [this](int, const QString&) { setStatus(QStringLiteral("(Connected To BHS)")); });
    connect(HTTP1, &platform::HttpClient::error, this,
            [this](int, const QString&) { setStatus(QStringLiteral("(Connection Error)")); });
    connect(HTTP1, &platform::HttpClient::startTransfer, this,
            [this] { setStatus(QStringLiteral("(Receiving Data From BHS)")); });
    connect(HTTP1, &platform::HttpClient::transfer, this, [this](qint64 bytes, const QByteArray& block) {
        // Blocks are ignored before the first fetch and once the status reads "(Parsing Data",
        // which endTransfer or BrowseBtnClick sets.
        if (!Collecting || Statlbl->text().contains(QLatin1String("(Parsing Data")))
            return;
        // The size is checked before appending, so the text can exceed the bound by at most one
        // block; later blocks are dropped but still counted in the status.
        if (ResponseText.size() < online::bhs::MaxResponseBytes)
            ResponseText += platform::text::fromCp1252(block);
        setStatus(QStringLiteral("(Received %1 bytes)").arg(bytes));
    });
    connect(HTTP1, &platform::HttpClient::endTransfer, this,
            [this] { setStatus(QStringLiteral("(Parsing Data From BHS)")); });
}

TBHSFrm::~TBHSFrm() = default;

void TBHSFrm::setStatus(const QString& text) {
    Statlbl->setText(text);
    emit statusChanged(text);
}

void TBHSFrm::BrowseBtnClick() {
    platform::Dialogs& dialogs = model_.dialogs();
    // The request runs only after a Yes; any other answer leaves the dialog as it is.
    dialogs.beep();
    if (dialogs.yesNo(QStringLiteral("Are you currently connected to the Internet?")) != platform::Dialogs::Answer::Yes)
        return;

    // The list and the collected text are emptied so that a second Browse does not mix in the
    // earlier answer.
    Collecting = true;
    ResponseText.clear();
    AccountList->clear();
    PleaseWaitPanel->show();
    AccountList->hide();
    BrowseBtn->setEnabled(false);
    GetNewAccountBtn->setEnabled(false);
    setStatus(QStringLiteral("(Connecting to BHS Server)"));
    TimedOut = false;
    HTTPTimer->start();

    HTTP1->setUrl(online::bhs::pageUrl(Services::load(model_.programDir()).BhsUrl, online::bhs::AccountListPage));
    const bool ok = HTTP1->get();
    // Stopped as soon as get returns, so a late timeout cannot mark a finished fetch as timed out.
    HTTPTimer->stop();
    // Set by reject when the user cancelled during the request; the dialog is already closing, so
    // no error is shown.
    if (stopped_)
        return;
    if (TimedOut || !ok)
        return fail();

    // An empty answer, or one with no readable account line, fails just like a lost connection.
    if (ResponseText.isEmpty())
        return fail();
    setStatus(QStringLiteral("(Parsing Data From BHS)"));
    const QList<online::bhs::Account> accounts = online::bhs::parseAccountList(ResponseText);
    if (accounts.isEmpty())
        return fail();
    QList<QTreeWidgetItem*> items;
    items.reserve(accounts.size());
    for (const online::bhs::Account& account : accounts) {
        auto* item = new QTreeWidgetItem(QStringList{account.name, account.number});
        // The row keeps the whole entry, name and number joined by the separator, as user data on
        // its first column.
        item->setData(0, Qt::UserRole, account.entry());
        items << item;
    }
    AccountList->addTopLevelItems(items);
    // The first account is preselected, so Use Selected can act at once.
    AccountList->setCurrentItem(AccountList->topLevelItem(0));
    UseSelectedBtn->setEnabled(true);
    PleaseWaitPanel->hide();
    AccountList->show();
    BrowseBtn->setEnabled(true);
    GetNewAccountBtn->setEnabled(true);
}

void TBHSFrm::fail() {
    // Idles the client, then closes through the base reject rather than this class's reject, since
    // no request is left to stop.
    HTTP1->idle();
    model_.dialogs().beep();
    model_.dialogs().errorMessage(QStringLiteral("Could not connect to BHS!"));
    PleaseWaitPanel->hide();
    AccountList->show();
    QDialog::reject();
}

void TBHSFrm::HTTPTimerTimer() {
    // Only marks the timeout and stops the request; BrowseBtnClick sees TimedOut once get returns
    // and calls fail.
    TimedOut = true;
    HTTP1->idle();
    HTTPTimer->stop();
}

void TBHSFrm::AccountListDblClick() {
    const QTreeWidgetItem* item = AccountList->currentItem();
    // With no current row nothing is shown.
    if (item)
        model_.dialogs().message(QStringLiteral("Id = ") + item->text(1));
}

void TBHSFrm::UseSelectedBtnClick() {
    const QTreeWidgetItem* item = AccountList->currentItem();
    if (!item)
        return;
    // The comparison ignores case, so "abc" matches "ABC" without asking; with no expander source
    // the company name is empty, so every row asks.
    if (item->text(0).compare(company(model_, CompanyField::Name), Qt::CaseInsensitive) != 0) {
        model_.dialogs().beep();
        if (model_.dialogs().yesNo(QStringLiteral("The name you selected does not exactly match the name in your "
                                                  "Postrix company field. Do you still want to use the selected BHS "
                                                  "company for the ID?")) != platform::Dialogs::Answer::Yes)
            return;
    }
    acceptNumber(item->text(1));
}

void TBHSFrm::GetNewAccountBtnClick() {
    QString number;
    {
        // The form lives in its own scope and is destroyed before any message below; only its
        // NewAccountId is kept.
        TBHSNewAccountFrm form(model_, this);
        model_.dialogs().runModal(form);
        number = form.NewAccountId;
    }
    // An empty number, whether the form failed or was closed, shows an error and closes this
    // dialog as well.
    if (number.isEmpty()) {
        model_.dialogs().beep();
        model_.dialogs().errorMessage(QStringLiteral("Could not assign BHS account at this time!"));
        QDialog::reject();
        return;
    }
    acceptNumber(number);
}

void TBHSFrm::acceptNumber(const QString& number) {
    // Only the workspace's BHSID changes here; nothing is written to disk.
    model_.BHSID = number;
    model_.dialogs().beep();
    model_.dialogs().message(QStringLiteral("Your BHS ID# is: ") + number);
    // Saving the company (or the question on closing) stores it.
    model_.CompanySaved = false;
    accept();
}

void TBHSFrm::reject() {
    // Only a running request needs stopping; stopped_ tells BrowseBtnClick, whose get was running,
    // to return without the failure message.
    if (HTTP1->action() != platform::HttpClient::Action::Idle) {
        stopped_ = true;
        HTTPTimer->stop();
        HTTP1->idle();
    }
    QDialog::reject();
}

namespace online {

void BHSIDBtnClick(Workspace& model, QWidget* parent) {
    platform::Dialogs& dialogs = model.dialogs();
    // No company name, or no expander source, stops here before any dialog opens.
    if (company(model, CompanyField::Name).isEmpty()) {
        dialogs.beep();
        dialogs.errorMessage(QStringLiteral("You first need to define a company name!"));
        return;
    }
    // An ID already held is shown instead of opening the dialog, so this path never replaces a
    // stored ID.
    if (!model.BHSID.isEmpty()) {
        dialogs.beep();
        dialogs.message(QStringLiteral("Your BHS ID# is: ") + model.BHSID);
        return;
    }
    // Created on the stack for one modal run; acceptNumber stores any result in the workspace
    // before the form is destroyed.
    TBHSFrm form(model, parent);
    dialogs.runModal(form);
}

} // namespace online
