/*
 * Shows, read-only and in a fixed-width font, what one script expands to in test mode.
 * ScriptCheckClick creates the dialog on the stack and fills its memo from
 * engine_check::testScriptResult. It then runs the dialog modally through the model's dialogs.
 */
#include "engines/TScriptCheckFrm.h"

#include "engines/EngineCheck.h"
#include "model/Workspace.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>

TScriptCheckFrm::TScriptCheckFrm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ScriptCheckFrm"));
    setWindowTitle(QStringLiteral("Script Check"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    ScriptMemo = new QPlainTextEdit(this);
    ScriptMemo->setObjectName(QStringLiteral("ScriptMemo"));
    ScriptMemo->setGeometry(8, 8, 464, 264);
    ScriptMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ScriptMemo->setReadOnly(true);
    // Scripts line their values up in columns.
    ScriptMemo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    OkBtn = new QPushButton(QStringLiteral("OK"), this);
    OkBtn->setObjectName(QStringLiteral("OkBtn"));
    OkBtn->setDefault(true);
    OkBtn->setGeometry(392, 280, 80, 25);
    // OK is the default button, so Enter also closes the dialog.
    connect(OkBtn, &QPushButton::clicked, this, &QDialog::accept);
    setFixedSize(480, 313);
}

void ScriptCheckClick(Workspace& model, const QString& memoText, QWidget* parent) {
    TScriptCheckFrm form(parent);
    // Without an engine build the memo stays empty, but the dialog still shows.
    if (TEngBuild* engines = model.GWide.EngBuild.get())
        form.ScriptMemo->setPlainText(engine_check::testScriptResult(*engines, memoText));
    model.dialogs().runModal(form);
}
