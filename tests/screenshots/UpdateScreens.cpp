/*
 * Builds a zipped engine list in archiveDir, then opens the data update dialog on it. One shot is
 * saved before anything starts; a second is saved partway through a download from the test server,
 * and then the dialog is rejected. The test server is left to interpret the query part of the URL.
 */
#include "UpdateScreens.h"

#include "model/Workspace.h"
#include "online/Tgeteng.h"
#include "platform/HttpClient.h"
#include "platform/ZipArchiver.h"
#include "shell/TMainFrm.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

void renderDataUpdate(TMainFrm& main, const QString& httpServer, const QString& archiveDir,
                      const std::function<void(QWidget&, const QString&)>& save) {
    // An archive large enough that the download takes a while: one engine
    // list of a few hundred kilobytes, stored without much to compress.
    const QString list = archiveDir + QStringLiteral("/Sites.dat");
    QFile file(list);
    if (!file.open(QIODevice::WriteOnly))
        return;
    QByteArray bytes;
    // The loop stops at the first line that brings the size to 600000 bytes or more; i = 0 gives
    // the line "0 Site\r\n".
    for (int i = 0; bytes.size() < 600000; ++i)
        bytes += QByteArray::number(quint64(i) * 2654435761u % 1000003) + " Site\r\n";
    file.write(bytes);
    file.close();
    platform::ZipArchiver zip;
    if (!zip.addFile(archiveDir + QStringLiteral("/pxsites.zip"), list))
        return;

    Tgeteng form(main.model(), &main);
    save(form, QStringLiteral("dialog-update-data-files"));

    form.tURL->setText(QStringLiteral("http://") + httpServer + QStringLiteral("/files/pxsites.zip?ms=20"));
    int blocks = 0;
    // The handler counts transfer signals. At the fifth it defers the shot and the reject through
    // a zero-delay timer, so both run from the event loop instead of inside the signal handler.
    QObject::connect(form.HTTP4, &platform::HttpClient::transfer, &form, [&](qint64, const QByteArray&) {
        if (++blocks == 5)
            QTimer::singleShot(0, &form, [&] {
                save(form, QStringLiteral("dialog-update-data-files-downloading"));
                form.reject();
            });
    });
    form.show();
    form.Button1->click();
}
