/*
 * Takes screenshots of the BHS dialogs: the new-account and contribution dialogs come first and
 * need no server, then a local BHS test server is started and services.ini is swapped for one
 * pointing BhsUrl at it. The account dialog is shot before browsing, once when the first transfer
 * block arrives, and after the browse finishes. Afterwards the original services.ini is put back
 * and the server is stopped.
 */
#include "BhsScreens.h"
#include "ScreenServers.h"

#include "model/Workspace.h"
#include "online/TBHSFrm.h"
#include "online/TBHSNewAccountFrm.h"
#include "online/TContributeFrm.h"
#include "platform/HttpClient.h"
#include "platform/ScriptedDialogs.h"
#include "shell/TMainFrm.h"

#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

void renderBhsScreens(TMainFrm& main, const std::function<void(QWidget&, const QString&)>& save) {
    Workspace& model = main.model();
    auto* scripted = dynamic_cast<platform::ScriptedDialogs*>(&model.dialogs());

    TBHSNewAccountFrm account(model, &main);
    save(account, QStringLiteral("dialog-bhs-new-account"));
    TContributeFrm contribute(model, model.engineName(), &main);
    save(contribute, QStringLiteral("dialog-contribute"));

    QTemporaryDir folder;
    QProcess server;
    // startServer returns 0 when no port was reported; without a server or scripted dialogs only
    // the first two shots are taken.
    const int port = startServer(server, QStringLiteral("bhs_server.py"), {folder.filePath(QStringLiteral("bhs.log"))});
    if (port == 0 || !scripted)
        return;
    const QString services = model.programDir() + QStringLiteral("services.ini");
    // A stale backup is removed first because QFile::rename does not overwrite an existing file.
    QFile::remove(services + QStringLiteral(".shots"));
    // hadServices is false when there was no services.ini, so the restore below only deletes the
    // written file.
    const bool hadServices = QFile::rename(services, services + QStringLiteral(".shots"));
    QFile file(services);
    if (file.open(QIODevice::WriteOnly)) {
        file.write("[SERVICES]\r\nBhsUrl=http://127.0.0.1:" + QByteArray::number(port) + "/slow\r\n");
        file.close();
    }

    {
        TBHSFrm form(model, &main);
        save(form, QStringLiteral("dialog-bhs-account"));
        // The list arrives in blocks; the waiting panel is shot after the first.
        bool waitingShot = false;
        // transfer can fire once per block, so the flag keeps only the first shot.
        QObject::connect(form.HTTP1, &platform::HttpClient::transfer, &form, [&] {
            if (waitingShot)
                return;
            waitingShot = true;
            save(form, QStringLiteral("dialog-bhs-account-waiting"));
        });
        // The Yes is queued for the question the scripted dialogs are asked during the browse.
        scripted->answers.enqueue(platform::Dialogs::Answer::Yes);
        form.BrowseBtn->click();
        save(form, QStringLiteral("dialog-bhs-account-list"));
    }

    QFile::remove(services);
    if (hadServices)
        QFile::rename(services + QStringLiteral(".shots"), services);
    server.kill();
    server.waitForFinished();
}
