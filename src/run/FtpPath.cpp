#include "FtpPath.h"

#include "RunHost.h"
#include "TftpForm1.h"
#include "engines/EngineFiles.h"
#include "model/Settings.h"
#include "platform/FileError.h"
#include "platform/FileNames.h"
#include "platform/FileOps.h"
#include "platform/TextFile.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryFile>

#include <algorithm>
#include <exception>

namespace files = platform::files;

const QString TFtpPath::TempTextFile = QStringLiteral("FTP_Parse_Temp.tmp");

namespace {

qsizetype lastSeparator(const QString& path) {
    return std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
}

// The extension with its dot; empty when the file name has no dot.
QString extensionOf(const QString& path) {
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return dot > lastSeparator(path) ? path.mid(dot) : QString();
}

QString fileNameOf(const QString& path) {
    return path.mid(lastSeparator(path) + 1);
}

QString withExtension(const QString& name, const QString& extension) {
    return name.left(name.size() - extensionOf(name).size()) + extension;
}

// The added text file's name comes from an engine and the profile; it must
// name a file inside the files folder, never one elsewhere.
bool isBareFileName(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    return std::none_of(name.begin(), name.end(), [](QChar c) {
        return c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7f;
    });
}

} // namespace

void applyFtpSecurity(platform::FtpClient& client, const SiteEngine& engine, const QString& programDir) {
    Settings settings;
    settings_file::readMail(QDir(programDir).filePath(settings_file::FileName), settings);
    client.setTls(engine.ftpTls);
    client.setCaFile(settings.CAFile);
}

TFtpPath::TFtpPath(RunHost& host) : host_(host), form_(std::make_unique<TftpForm1>(host, FtpFailed)) {}

TFtpPath::~TFtpPath() = default;

QString TFtpPath::fieldText(const char* objectName) const {
    return host_.fieldText(QLatin1String(objectName));
}

QString TFtpPath::filesDir() const {
    return host_.filesDir();
}

QString TFtpPath::expandedOrAsWritten(const QString& text) {
    TEngBuild& engines = host_.engines();
    try {
        const QString expanded = engines.ExpandVariables(text, true);
        return engines.ExpandFailed ? text : expanded;
    } catch (const std::exception&) {
        return text;
    }
}

bool TFtpPath::SubmitByFtp() {
    FtpFailed = false;
    form_->Button3Click(); // a connection left open by an earlier attempt
    const QString site = host_.currentSiteName();
    host_.setFtpStatus(QStringLiteral("logging on to ") + site);

    const SiteEngine engine = host_.engines().Engine;
    form_->tHost->setText(engine.ftpServer);
    form_->tUser->setText(expandedOrAsWritten(engine.loginName));
    form_->tPasswd->setText(expandedOrAsWritten(engine.loginPassword));
    form_->eRemoteFile->clear();
    applyFtpSecurity(form_->FTP1, engine, host_.programDir());

    const QString localPath = fieldText("localpath");
    const bool archiveIsZip = extensionOf(localPath).toUpper() == QLatin1String(".ZIP");
    if (engine.use8x3FileName && !archiveIsZip && !shortNameUsable(fieldText("char8name")))
        return false;

    if (!logOn() || FtpFailed)
        return false;

    QString remotePath = engine.remotePath;
    if (remotePath.startsWith(QLatin1Char('\\')))
        remotePath.remove(0, 1);
    remotePath = expandedOrAsWritten(remotePath);

    const bool textFileReady = MakeAddedTextFile();

    if (!engine.useZipFile && !archiveIsZip) {
        const QString name =
            engine.use8x3FileName ? fieldText("char8name") + extensionOf(fieldText("filename")) : fieldText("filename");
        form_->eLocalFile->setText(localPath);
        form_->eRemoteFile->setText(remotePath + name);
        form_->TransferMode = platform::FtpClient::Mode::Binary;
        host_.AddFtpLine(QStringLiteral("Sending File -> ") + form_->eRemoteFile->text());
        if (!UploadFile()) {
            failedUpload();
            return false;
        }
        host_.AddLogLine(QStringLiteral("Uploaded ") + form_->eRemoteFile->text() + QStringLiteral(" to ") + site);
        return textFileReady ? uploadTextFile(remotePath) : true;
    }

    const QString zipName = archiveIsZip            ? fileNameOf(localPath)
                            : engine.use8x3FileName ? fieldText("char8name") + QStringLiteral(".zip")
                                                    : withExtension(fileNameOf(localPath), QStringLiteral(".zip"));
    // Built afresh for each attempt under a name of its own: a file the user
    // keeps in the files folder under the zip's name is never touched.
    QTemporaryFile zip(filesDir() + QStringLiteral("FTP_Zip_XXXXXX.tmp"));
    bool textInZip = false;
    if (!prepareZip(zip, zipName, archiveIsZip, textFileReady, textInZip))
        return false;

    form_->eLocalFile->setText(zip.fileName());
    form_->eRemoteFile->setText(remotePath + zipName);
    form_->TransferMode = platform::FtpClient::Mode::Binary;
    host_.AddFtpLine(QStringLiteral("Sending File -> ") + form_->eRemoteFile->text());
    if (!UploadFile()) {
        failedUpload();
        return false;
    }
    host_.AddLogLine(QStringLiteral("Uploaded ") + zipName + QStringLiteral(" to ") + site);
    // "Both" sends the text file inside the zip and beside it.
    const bool separately = textFileReady && (!textInZip || engine.addedText == AddedText::Both);
    return separately ? uploadTextFile(remotePath) : true;
}

bool TFtpPath::logOn() {
    FtpFailed = false;
    const platform::FtpResult result = form_->Button2Click();
    if (!result) {
        LastFtpError = result.message;
        FtpFailed = true;
        host_.AddFtpLine(QStringLiteral("EXCEPTION: ") + result.message);
    }
    return !FtpFailed;
}

bool TFtpPath::shortNameUsable(const QString& name) {
    const QString reason = files::invalidNameReason(name, files::NameKind::ShortName);
    if (reason.isEmpty())
        return true;
    // It names the file sent and would name one beside the files folder.
    LastFtpError = QStringLiteral("The 8 Character Name \"%1\" cannot be used: %2").arg(name, reason);
    FtpFailed = true;
    host_.AddFtpLine(QStringLiteral("ERROR: ") + LastFtpError);
    host_.AddLogLine(host_.currentSiteName() + QStringLiteral(" -> FTP error: ") + LastFtpError);
    return false;
}

bool TFtpPath::prepareZip(QTemporaryFile& zip, const QString& zipName, bool archiveIsZip, bool textFileReady,
                          bool& textInZip) {
    const QString localPath = fieldText("localpath");
    // The lines name the archive as it is sent.
    const QString shownPath = filesDir() + zipName;
    host_.AddFtpLine((archiveIsZip ? QStringLiteral("Prepairing Zip File: ") : QStringLiteral("Zipping File: ")) +
                     shownPath);
    if (!zip.open())
        return false;
    zip.close(); // the empty file keeps the name until zip goes
    const QString zipPath = zip.fileName();
    if (archiveIsZip ? !files::copyFile(localPath, zipPath) : !ZipMaster1.addFile(zipPath, localPath).ok)
        return false;
    if (!files::fileExists(zipPath))
        return false;

    const AddedText added = host_.engines().Engine.addedText;
    const QString textPath = filesDir() + AddedTextName;
    if ((added == AddedText::IncludeInZip || added == AddedText::Both) && textFileReady &&
        files::fileExists(textPath)) {
        host_.AddFtpLine(QStringLiteral("Adding To Zip File: ") + textPath);
        textInZip = ZipMaster1.addFile(zipPath, textPath).ok;
    }
    return true;
}

bool TFtpPath::uploadTextFile(const QString& remotePath) {
    form_->eLocalFile->setText(filesDir() + AddedTextName);
    form_->eRemoteFile->setText(remotePath + AddedTextName);
    host_.AddFtpLine(QStringLiteral("Sending File -> ") + form_->eRemoteFile->text());
    form_->TransferMode = platform::FtpClient::Mode::Ascii;
    if (!UploadFile()) {
        failedUpload();
        return false;
    }
    host_.AddLogLine(QStringLiteral("Uploaded ") + AddedTextName + QStringLiteral(" to ") + host_.currentSiteName());
    return true;
}

void TFtpPath::failedUpload() {
    host_.AddFtpLine(QStringLiteral("ERROR SENDING FILE -> ") + form_->eRemoteFile->text());
    form_->Button3Click();
}

bool TFtpPath::MakeAddedTextFile() {
    AddedTextBody.clear();
    AddedTextName.clear();
    const QString folder = filesDir();
    files::deleteFile(folder + TempTextFile);

    TEngBuild& engines = host_.engines();
    const QString script = engines.Engine.ftpScript;
    const QString fileName = engines.Engine.ftpFileName;
    if (script.isEmpty())
        return false;
    try {
        AddedTextBody = engines.ExpandVariables(script, true);
        if (engines.ExpandFailed)
            return false;
        AddedTextName = engines.ExpandVariables(fileName, true);
        if (engines.ExpandFailed)
            return false;
    } catch (const std::exception&) {
        AddedTextName.clear();
        return false;
    }
    if (AddedTextName.isEmpty())
        return false;
    if (!isBareFileName(AddedTextName) || AddedTextName == TempTextFile) {
        AddedTextName.clear();
        return false;
    }

    const QString target = folder + AddedTextName;
    if (files::fileExists(target))
        files::deleteFile(target);
    try {
        platform::text::writeLines(folder + TempTextFile, platform::text::splitLines(AddedTextBody));
    } catch (const platform::FileError&) {
        return false;
    }
    return files::renameFile(folder + TempTextFile, target);
}

bool TFtpPath::UploadFile() {
    FtpFailed = false;
    const platform::FtpResult result = form_->Button5Click();
    if (!result) {
        LastFtpError = result.message;
        FtpFailed = true;
        host_.AddFtpLine(QStringLiteral("EXCEPTION: ") + result.message);
    }
    // A 421 reply fails the upload also when the client itself saw no error.
    if (FtpFailed) {
        host_.AddLogLine(host_.currentSiteName() + QStringLiteral(" -> ") + QStringLiteral("FTP error: ") +
                         LastFtpError);
        return false;
    }
    return true;
}

void TFtpPath::logOff() {
    form_->Button3Click();
}

void TFtpPath::abort() {
    form_->FTP1.abort();
    form_->FTP1.idle();
}

void TFtpPath::idle() {
    form_->Button6Click();
}
