/*
 * Builds the fixed-size dialog that edits one default script, plus the two entry points that use
 * it. The File menu entry builds the dialog on the stack, sets ScriptKind, and calls FormShow
 * itself so the heading, ScriptPath and memo are filled before runModal. Save Script hands the
 * memo's lines to default_scripts::save and accepts. The Site Builder buttons skip the dialog.
 * After a yes/no question they replace a caller's memo with the default script of that kind.
 */
#include "engines/TDefaultScriptFrm.h"

#include "model/Workspace.h"
#include "platform/MemoText.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

TDefaultScriptFrm::TDefaultScriptFrm(Workspace& model, QWidget* parent) : QDialog(parent), model_(model) {
    setObjectName(QStringLiteral("DefaultScriptFrm"));
    setWindowTitle(QStringLiteral("Default Script:"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    HeadLbl = new QLabel(this);
    HeadLbl->setObjectName(QStringLiteral("HeadLbl"));
    HeadLbl->setGeometry(0, 0, 560, 32);
    HeadLbl->setAlignment(Qt::AlignCenter);
    HeadLbl->setFrameShape(QFrame::Panel);
    HeadLbl->setFrameShadow(QFrame::Raised);
    QFont bold = HeadLbl->font();
    bold.setBold(true);
    HeadLbl->setFont(bold);

    DefaultScriptMemo = new QPlainTextEdit(this);
    DefaultScriptMemo->setObjectName(QStringLiteral("DefaultScriptMemo"));
    DefaultScriptMemo->setGeometry(0, 32, 560, 352);
    DefaultScriptMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    DefaultScriptMemo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    SaveBtn = new QPushButton(QStringLiteral("Save Script"), this);
    SaveBtn->setObjectName(QStringLiteral("SaveBtn"));
    SaveBtn->setGeometry(462, 390, 90, 25);
    SaveBtn->setAutoDefault(false);
    connect(SaveBtn, &QPushButton::clicked, this, &TDefaultScriptFrm::SaveBtnClick);
    setFixedSize(560, 422);

    // Sets ScriptKind to the Ftp default. Callers that want another kind overwrite it after
    // construction and before FormShow.
    FormCreate();
}

void TDefaultScriptFrm::FormCreate() {
    ScriptKind = DefaultScriptKind::Ftp;
}

void TDefaultScriptFrm::FormShow() {
    HeadLbl->setText(default_scripts::heading(ScriptKind));
    ScriptPath = default_scripts::path(model_.GWide.DataDir, ScriptKind);
    // Emptied first, so when the load below throws, the memo stays empty instead of keeping an
    // older script.
    DefaultScriptMemo->clear();
    try {
        // The loaded lines are joined with '\n' for the memo. platform::memoLines splits the memo
        // back into lines when saving.
        DefaultScriptMemo->setPlainText(
            default_scripts::load(model_.GWide.DataDir, ScriptKind).join(QLatin1Char('\n')));
    } catch (const std::exception&) {
        // A failed load only beeps and reports. The dialog still opens, with the memo empty.
        model_.dialogs().beep();
        model_.dialogs().errorMessage(QStringLiteral("Default Script File Not Found!"));
    }
}

void TDefaultScriptFrm::SaveBtnClick() {
    // When save throws, accept() is not reached and the dialog stays open with the edits.
    default_scripts::save(model_.GWide.DataDir, ScriptKind, platform::memoLines(*DefaultScriptMemo));
    accept();
}

void Mnu_DefaultScriptClick(Workspace& model, DefaultScriptKind kind, QWidget* parent) {
    TDefaultScriptFrm form(model, parent);
    form.ScriptKind = kind;
    // What the form's show handler does: before the dialog is on the screen.
    form.FormShow();
    model.dialogs().runModal(form);
}

void Eb_ScriptDefaultBtnClick(Workspace& model, DefaultScriptKind kind, QPlainTextEdit& memo,
                              const std::function<void()>& markChanged) {
    model.dialogs().beep();
    if (model.dialogs().yesNo(QStringLiteral("Sure you want to do this?")) != platform::Dialogs::Answer::Yes)
        return;
    // The memo is cleared and the engine marked changed before the load. A load that throws
    // therefore leaves an empty memo on an engine already marked changed.
    memo.clear();
    if (markChanged)
        markChanged();
    memo.setPlainText(default_scripts::load(model.GWide.DataDir, kind).join(QLatin1Char('\n')));
}
