/*
 * Builds the modal Settings dialog and moves settings between the workspace model, its settings
 * file and the dialog's controls. The constructor lays out one tab with mail fields on the left
 * and proxy, FTP, HTTP and run fields on the right, then calls FormCreate. FormCreate fills the
 * model's Settings from the file, applies the HTTP timeout and proxy to the model at once, and
 * shows the values. OkBtnClick works the other way: it checks the credentials, copies the controls
 * into the model, writes the file, applies the HTTP settings again and accepts.
 */
#include "TSettingsForm.h"

#include "model/Settings.h"
#include "model/Workspace.h"
#include "platform/FileError.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Creates a line edit owned by parent and gives it the object name it is found by.
QLineEdit* edit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

// The box is created without a parent; adding it to a column layout later reparents it into the
// dialog.
QGroupBox* group(const char* caption, QWidget* content)
{
    auto* box = new QGroupBox(QString::fromUtf8(caption));
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(6, 2, 6, 4);
    layout->addWidget(content);
    return box;
}

// The range is set before the value, so an initial value outside low..high is clamped rather than
// kept.
QSpinBox* spin(QWidget* parent, const char* name, int low, int high, int initial)
{
    auto* s = new QSpinBox(parent);
    s->setObjectName(QLatin1String(name));
    s->setRange(low, high);
    s->setSingleStep(1);
    s->setValue(initial);
    s->setFixedWidth(52);
    return s;
}

} // namespace

// FormCreate runs last because it writes into the controls built here, and its loading also
// triggers the security combo's handler below.
TSettingsForm::TSettingsForm(Workspace& model, QWidget* parent) : QDialog(parent), model_(model)
{
    setObjectName(QStringLiteral("SettingsForm"));
    setWindowTitle(QStringLiteral("Settings"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint |
                   Qt::MSWindowsFixedSizeDialogHint);

    MailSendingPageControl = new QTabWidget(this);
    MailSendingPageControl->setObjectName(QStringLiteral("MailSendingPageControl"));
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("SettingsSheet"));
    MailSendingPageControl->addTab(page, QStringLiteral("Settings"));

    smtpedit = edit(page, "smtpedit");
    SMTPPortSpin = spin(page, "SMTPPortSpin", 1, 65535, settings_file::DefaultSmtpPort);
    SMTPPortSpin->setFixedWidth(66);
    SMTPSecurityCombo = new QComboBox(page);
    SMTPSecurityCombo->setObjectName(QStringLiteral("SMTPSecurityCombo"));
    SMTPSecurityCombo->addItems({QStringLiteral("None"), QStringLiteral("STARTTLS"), QStringLiteral("SSL/TLS")});
    SMTPUserEdit = edit(page, "SMTPUserEdit");
    SMTPPasswordEdit = edit(page, "SMTPPasswordEdit");
    SMTPPasswordEdit->setEchoMode(QLineEdit::Password);
    // The port follows the security while it is the other choice's default.
    connect(SMTPSecurityCombo, &QComboBox::currentIndexChanged, this, [this](int security) {
        const int port = SMTPPortSpin->value();
        if (security == 2 && port == settings_file::DefaultSmtpPort)
            SMTPPortSpin->setValue(settings_file::DefaultSmtpsPort);
        else if (security != 2 && port == settings_file::DefaultSmtpsPort)
            SMTPPortSpin->setValue(settings_file::DefaultSmtpPort);
    });
    emailedit = edit(page, "emailedit");
    nameedit = edit(page, "nameedit");
    proxyedit = edit(page, "proxyedit");
    portedit = edit(page, "portedit");
    // Only a placeholder: FormCreate overwrites it with the stored PORT.
    portedit->setText(QStringLiteral("80"));
    portedit->setFixedWidth(60);
    // The initial values 3, 60 and 1 only stand until FormCreate sets the stored ones.
    MaxRetrySpin = spin(page, "MaxRetrySpin", settings_file::MinFTPRetries, settings_file::MaxFTPRetries, 3);
    HTTPTimeOutSpin = spin(page, "HTTPTimeOutSpin", settings_file::MinHTTPTimeOut, settings_file::MaxHTTPTimeOut, 60);
    SitesAtOnceSpin = spin(page, "SitesAtOnceSpin", settings_file::MinSitesAtOnce, settings_file::MaxSitesAtOnce, 1);

    auto* smtp = new QWidget;
    auto* smtpGrid = new QGridLayout(smtp);
    smtpGrid->setContentsMargins(0, 0, 0, 0);
    smtpGrid->setVerticalSpacing(3);
    smtpGrid->addWidget(smtpedit, 0, 0, 1, 3);
    smtpGrid->addWidget(new QLabel(QStringLiteral("Port:")), 0, 3);
    smtpGrid->addWidget(SMTPPortSpin, 0, 4);
    smtpGrid->addWidget(new QLabel(QStringLiteral("Security:")), 1, 0);
    smtpGrid->addWidget(SMTPSecurityCombo, 1, 1, 1, 4);
    smtpGrid->addWidget(new QLabel(QStringLiteral("User:")), 2, 0);
    smtpGrid->addWidget(SMTPUserEdit, 2, 1, 1, 4);
    smtpGrid->addWidget(new QLabel(QStringLiteral("Password:")), 3, 0);
    smtpGrid->addWidget(SMTPPasswordEdit, 3, 1, 1, 4);
    smtpGrid->setColumnStretch(1, 1);

    auto* proxy = new QWidget;
    auto* proxyRow = new QHBoxLayout(proxy);
    proxyRow->setContentsMargins(0, 0, 0, 0);
    proxyRow->addWidget(proxyedit, 1);
    proxyRow->addWidget(new QLabel(QStringLiteral("Proxy Port:")));
    proxyRow->addWidget(portedit);
    auto* retries = new QWidget;
    auto* retriesRow = new QHBoxLayout(retries);
    retriesRow->setContentsMargins(0, 0, 0, 0);
    retriesRow->addWidget(new QLabel(QStringLiteral("Maximum retries if contact failure:")));
    retriesRow->addWidget(MaxRetrySpin);
    retriesRow->addStretch();
    auto* timeout = new QWidget;
    auto* timeoutRow = new QHBoxLayout(timeout);
    timeoutRow->setContentsMargins(0, 0, 0, 0);
    timeoutRow->addWidget(new QLabel(QStringLiteral("Time out Seconds:")));
    timeoutRow->addWidget(HTTPTimeOutSpin);
    timeoutRow->addStretch();
    auto* sitesAtOnce = new QWidget;
    auto* sitesAtOnceRow = new QHBoxLayout(sitesAtOnce);
    sitesAtOnceRow->setContentsMargins(0, 0, 0, 0);
    auto* sitesAtOnceLabel = new QLabel(QStringLiteral("Sites at once:"));
    sitesAtOnceLabel->setBuddy(SitesAtOnceSpin);
    sitesAtOnceRow->addWidget(sitesAtOnceLabel);
    sitesAtOnceRow->addWidget(SitesAtOnceSpin);
    sitesAtOnceRow->addStretch();
    const QString sitesAtOnceTip = QStringLiteral(
        "How many sites a submission run posts to at the same time. Two sites on one server are never posted to at "
        "once.");
    sitesAtOnceLabel->setToolTip(sitesAtOnceTip);
    SitesAtOnceSpin->setToolTip(sitesAtOnceTip);

    // Two columns, mail on the left: the dialog stays within the size of the
    // main window's client area (596 x 408) with the log-on fields added.
    auto* mailColumn = new QVBoxLayout;
    mailColumn->setSpacing(2);
    mailColumn->addWidget(group("Your SMTP Server:", smtp));
    mailColumn->addWidget(group("Your E-Mail Address:", emailedit));
    mailColumn->addWidget(group("Your Name:", nameedit));
    mailColumn->addStretch();
    auto* otherColumn = new QVBoxLayout;
    otherColumn->setSpacing(2);
    otherColumn->addWidget(group("Proxy Server (If any):", proxy));
    otherColumn->addWidget(group("FTP Settings:", retries));
    otherColumn->addWidget(group("HTTP Settings:", timeout));
    otherColumn->addWidget(group("Submission Run:", sitesAtOnce));
    otherColumn->addStretch();
    auto* pageLayout = new QHBoxLayout(page);
    pageLayout->addLayout(mailColumn, 1);
    pageLayout->addLayout(otherColumn, 1);

    OkBtn = new QPushButton(QStringLiteral("Ok"), this);
    OkBtn->setObjectName(QStringLiteral("OkBtn"));
    // Being the default button, Ok is clicked by Enter from any edit field.
    OkBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    connect(OkBtn, &QPushButton::clicked, this, &TSettingsForm::OkBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MailSendingPageControl);
    layout->addLayout(buttons);
    setFixedWidth(580);
    // SetFixedSize fixes the height to the layout's size hint as well, so the dialog cannot be
    // resized in either direction.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    FormCreate();
}

// Called from the constructor, so opening the dialog alone rereads the file and reapplies the
// timer interval and HTTP port to the model, even when the dialog is then cancelled.
void TSettingsForm::FormCreate()
{
    ::Settings& s = model_.Settings;
    settings_file::readSeven(model_.settingsPath(), s);
    // HTTPTimeOut is in seconds and the interval in milliseconds: 60 becomes 60000.
    model_.HTTPTimer->setInterval(s.HTTPTimeOut * 1000);
    // This load goes through startupPort, while OkBtnClick uses strictPort, whose conversion error
    // stops the save.
    model_.applyHttpSettings(settings_file::startupPort(s.PORT));
    smtpedit->setText(s.SMTP);
    emailedit->setText(s.EMAIL);
    nameedit->setText(s.NAME);
    proxyedit->setText(s.PROXY);
    portedit->setText(s.PORT);
    MaxRetrySpin->setValue(s.FTPRetries);     // the spin clamps to 0..50
    HTTPTimeOutSpin->setValue(s.HTTPTimeOut);  // and to 10..60
    SitesAtOnceSpin->setValue(s.SitesAtOnce);  // and to 1..16
    settings_file::readMail(model_.settingsPath(), s);
    // The combo is set before the port on purpose: changing the index may fire the handler above
    // and move the port, and the next line then sets the stored port over it.
    SMTPSecurityCombo->setCurrentIndex(s.SMTPSecurity);
    SMTPPortSpin->setValue(settings_file::effectiveSmtpPort(s));
    SMTPUserEdit->setText(s.SMTPUser);
    SMTPPasswordEdit->setText(s.SMTPPassword);
}

// Throws FileError from the credential check with neither the model nor the file changed; accept
// is not reached, so the dialog stays open with the user's entries.
void TSettingsForm::OkBtnClick()
{
    ::Settings& s = model_.Settings;
    // Refused before anything is written: a secret cut or changed on its way
    // into the file would fail every send with a puzzling log-on error.
    for (const auto& [what, value] : {std::pair{QStringLiteral("SMTP user name"), SMTPUserEdit->text()},
                                      std::pair{QStringLiteral("SMTP password"), SMTPPasswordEdit->text()}}) {
        const QString reason = settings_file::unstorableReason(what, value);
        if (!reason.isEmpty())
            throw platform::FileError(reason);
    }
    // The model is updated first and both writes follow, so the file always gets the values just
    // shown in the dialog.
    s.SMTP = smtpedit->text();
    s.EMAIL = emailedit->text();
    s.NAME = nameedit->text();
    s.PROXY = proxyedit->text();
    s.PORT = portedit->text();
    s.FTPRetries = MaxRetrySpin->value();
    s.HTTPTimeOut = HTTPTimeOutSpin->value();
    s.SitesAtOnce = SitesAtOnceSpin->value();
    s.SMTPPort = SMTPPortSpin->value();
    s.SMTPSecurity = SMTPSecurityCombo->currentIndex();
    s.SMTPUser = SMTPUserEdit->text();
    s.SMTPPassword = SMTPPasswordEdit->text();
    // Both calls write to the same settings file; the mail fields go through writeMail, the others
    // through writeSeven.
    settings_file::writeSeven(model_.settingsPath(), s);
    settings_file::writeMail(model_.settingsPath(), s);
    // A bad port stops here with the conversion error; the keys are already saved.
    model_.applyHttpSettings(settings_file::strictPort(s.PORT));
    // Placed after applyHttpSettings, so when that throws on a bad port the timer keeps its old
    // interval although the new timeout is already saved.
    model_.HTTPTimer->setInterval(s.HTTPTimeOut * 1000);
    // Closes with Accepted only once every step above has succeeded.
    accept();
}
