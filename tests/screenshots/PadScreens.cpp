/*
 * Writes an edited PAD sample to a temporary folder, feeds its path to the scripted open-file
 * dialog and triggers the import. A modal hook captures the summary dialog and rejects it.
 */
#include "PadScreens.h"

#include "../unit/PadSamples.h"
#include "platform/ScriptedDialogs.h"
#include "shell/TMainFrm.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QTemporaryDir>

void renderPadImport(TMainFrm& main, const std::function<void(QWidget&, const QString&)>& save) {
    auto* dialogs = dynamic_cast<platform::ScriptedDialogs*>(&main.dialogs());
    QTemporaryDir folder;
    if (!dialogs || !folder.isValid())
        return;
    QByteArray bytes = padsamples::complete311();
    // A long file name element is inserted before the size element, and the category and
    // description texts are replaced.
    bytes.replace("<File_Size_Bytes>", "<Filename_Long>WidgetProSetup2009.exe</Filename_Long><File_Size_Bytes>");
    bytes.replace("File &amp; Disk Management", "Security & Privacy");
    bytes.replace("It finds them again", "It is 100% sure to find them again");
    const QString path = folder.filePath(QStringLiteral("widget-pro.xml"));
    QFile file(path);
    // A partial write stops the shot rather than importing a truncated file.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return;
    file.close();

    // The previous hook is kept and restored after the import.
    const auto previous = dialogs->onModal;
    dialogs->onModal = [&save](QDialog& form) {
        save(form, QStringLiteral("dialog-pad-import-summary"));
        return int(QDialog::Rejected);
    };
    dialogs->files.enqueue(path);
    main.Mnu_ImportPAD->trigger();
    dialogs->onModal = previous;
}
