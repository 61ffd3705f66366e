/*
 * Takes screenshots of the script and engine checking dialogs. The Script Check form shows the
 * test result of the e-mail default script. Before the Engine Checker runs, up to three broken
 * update scripts are written for engines that have none, and only those files are deleted
 * afterwards. The Mass Change and default script forms are then set up and shot.
 */
#include "CheckerScreens.h"

#include "engines/DefaultScripts.h"
#include "engines/EngineCheck.h"
#include "engines/EngineFiles.h"
#include "engines/TDefaultScriptFrm.h"
#include "engines/TEngineCheckFrm.h"
#include "engines/TMassChangeFrm.h"
#include "engines/TScriptCheckFrm.h"
#include "model/TGWide.h"
#include "platform/FileOps.h"
#include "platform/TextFile.h"
#include "shell/TMainFrm.h"

#include <QComboBox>
#include <QPlainTextEdit>

void renderCheckerScreens(TMainFrm& main, const std::function<void(QWidget&, const QString& name)>& save) {
    Workspace& model = main.model();
    // Without an engine build there is nothing to check, so no shot is taken.
    if (!model.GWide.EngBuild)
        return;
    TEngBuild& engines = *model.GWide.EngBuild;
    // The default scripts are written to the data folder before any form reads them.
    default_scripts::writeMissing(model.GWide.DataDir);

    {
        TScriptCheckFrm form(&main);
        const QString script = default_scripts::original(DefaultScriptKind::EmailNew).join(QStringLiteral("\r\n"));
        form.ScriptMemo->setPlainText(engine_check::testScriptResult(engines, script));
        save(form, QStringLiteral("dialog-script-check"));
    }

    // Three failing scripts where engines of the list have none of that kind.
    const QStringList broken = {QStringLiteral("Save 50% today!"), QStringLiteral("Program: %APPNAM% %APPVERSION%"),
                                QStringLiteral("Dear %contname%,")};
    QStringList written;
    // Engines are taken in list order and each gets the next broken string; if fewer than three
    // lack an update script, fewer are written.
    for (const QString& site : engines.EngineList()) {
        if (written.size() == broken.size())
            break;
        const QString path = engines.scriptPath(site, EngineScript::EmailUpdate);
        if (platform::files::fileExists(path))
            continue;
        platform::text::writeLines(path, {broken[written.size()]});
        written << path;
    }
    {
        TEngineCheckFrm form(model, &main);
        form.show();
        // The form is shown before the check starts, and the shot is taken as soon as the check
        // handler returns.
        form.BeginCheckBtnClick();
        save(form, QStringLiteral("dialog-engine-checker"));
    }
    // Only files written above are deleted, so existing update scripts are left untouched.
    for (const QString& path : written)
        platform::files::deleteFile(path);

    {
        TMassChangeFrm form(&main);
        // findText returns -1 for missing text, which leaves the combo with no selection.
        form.ComboFrom->setCurrentIndex(form.ComboFrom->findText(QStringLiteral("%CONTNAME%")));
        form.ComboTo->setCurrentIndex(form.ComboTo->findText(QStringLiteral("%CONTEMAIL%")));
        save(form, QStringLiteral("dialog-mass-change"));
    }
    {
        TDefaultScriptFrm form(model, &main);
        // The kind must be set before FormShow, which builds the form from it.
        form.ScriptKind = DefaultScriptKind::EmailNew;
        form.FormShow();
        save(form, QStringLiteral("dialog-default-script"));
    }
}
