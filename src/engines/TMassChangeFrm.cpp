/*
 * Builds the fixed-size "Mass Change" dialog and reports, through ReplaceConfirmed and the
 * dialog's result, whether a replacement was asked for. The constructor lays out the widgets and
 * ends with FormCreate, which fills both combo boxes from scriptVariables(). ComboFrom accepts
 * typed text, while eventFilter keeps ComboTo to its listed entries.
 */
#include "engines/TMassChangeFrm.h"

#include "engines/Expander.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TMassChangeFrm::TMassChangeFrm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("MassChangeFrm"));
    setWindowTitle(QStringLiteral("Mass Change In All Scripts"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto* fromLabel = new QLabel(QStringLiteral("Change Any Vars Found of:"), this);
    fromLabel->setGeometry(10, 10, 260, 18);
    ComboFrom = new QComboBox(this);
    ComboFrom->setObjectName(QStringLiteral("ComboFrom"));
    ComboFrom->setEditable(true);
    // Typed text is what is searched for; it must never become a list entry.
    ComboFrom->setInsertPolicy(QComboBox::NoInsert);
    ComboFrom->setGeometry(10, 30, 260, 24);
    fromLabel->setBuddy(ComboFrom);

    auto* toLabel = new QLabel(QStringLiteral("To:"), this);
    toLabel->setGeometry(10, 62, 260, 18);
    ComboTo = new QComboBox(this);
    ComboTo->setObjectName(QStringLiteral("ComboTo"));
    ComboTo->setGeometry(10, 82, 260, 24);
    // eventFilter drops the typing keys sent to ComboTo, so its selection changes only through the
    // list, the arrow keys or F4.
    ComboTo->installEventFilter(this);
    toLabel->setBuddy(ComboTo);

    ReplaceBtn = new QPushButton(QStringLiteral("Replace"), this);
    ReplaceBtn->setObjectName(QStringLiteral("ReplaceBtn"));
    ReplaceBtn->setGeometry(104, 118, 80, 25);
    // Neither button is auto-default, so Enter pressed in a combo box clicks neither of them.
    ReplaceBtn->setAutoDefault(false);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setGeometry(190, 118, 80, 25);
    CancelBtn->setAutoDefault(false);
    connect(ReplaceBtn, &QPushButton::clicked, this, &TMassChangeFrm::ReplaceBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TMassChangeFrm::CancelBtnClick);
    setFixedSize(280, 152);

    FormCreate();
}

// Clears before filling, so a second call does not duplicate entries, and resets ReplaceConfirmed.
// With no script variables, index 0 selects nothing and currentText is empty, so Replace then
// rejects.
void TMassChangeFrm::FormCreate() {
    ReplaceConfirmed = false;
    for (QComboBox* combo : {ComboFrom, ComboTo}) {
        combo->clear();
        for (const ScriptVariable& v : scriptVariables())
            combo->addItem(v.variable);
        combo->setCurrentIndex(0);
    }
}

void TMassChangeFrm::ReplaceBtnClick() {
    const QString from = ComboFrom->currentText();
    // If both boxes show the same variable, or ComboFrom is empty, this is false and the dialog
    // closes as Rejected, the same result Cancel gives.
    ReplaceConfirmed = !from.isEmpty() && from != ComboTo->currentText();
    ReplaceBtn->setEnabled(false);
    CancelBtn->setEnabled(false);
    done(ReplaceConfirmed ? QDialog::Accepted : QDialog::Rejected);
}

void TMassChangeFrm::CancelBtnClick() {
    reject();
}

bool TMassChangeFrm::eventFilter(QObject* watched, QEvent* event) {
    // Keys that type nothing (arrows, Tab, F4) keep working.
    if (watched == ComboTo && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Tab and Backtab also carry text ("\t"), so they are let through to keep focus moving;
        // returning true discards the key.
        if (!key->text().isEmpty() && key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}
