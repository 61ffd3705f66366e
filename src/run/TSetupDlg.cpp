/*
 * Lets the user edit the server, address and name of a mail setup. setSetup fills the three edits
 * from a copy it keeps. OK writes the edits back into that copy and accepts, while Cancel rejects
 * and leaves the copy as it was set.
 */
#include "TSetupDlg.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TSetupDlg::TSetupDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("SetupDlg"));
    setWindowTitle(QStringLiteral("Setup"));
    setModal(true);

    auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(255);
        e->setMinimumWidth(260);
        return e;
    };
    ServerEdit = edit("ServerEdit");
    UserAddressEdit = edit("UserAddressEdit");
    UserNameEdit = edit("UserNameEdit");

    OkBtn = new QPushButton(QStringLiteral("OK"), this);
    OkBtn->setObjectName(QStringLiteral("OkBtn"));
    OkBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("SMTP Server"), ServerEdit);
    form->addRow(QStringLiteral("EMail address"), UserAddressEdit);
    form->addRow(QStringLiteral("Name"), UserNameEdit);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(OkBtn, &QPushButton::clicked, this, &TSetupDlg::OkBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TSetupDlg::setSetup(const MailSetup& setup) {
    // The whole setup is copied first, so any parts of it the dialog does not edit come back
    // unchanged after OK.
    setup_ = setup;
    ServerEdit->setText(setup.server);
    UserAddressEdit->setText(setup.address);
    UserNameEdit->setText(setup.name);
}

void TSetupDlg::OkBtnClick() {
    setup_.server = ServerEdit->text();
    setup_.address = UserAddressEdit->text();
    setup_.name = UserNameEdit->text();
    // accept runs only after the copy is updated, so the stored setup already holds the edited
    // values by the time the dialog reports Accepted.
    accept();
}
