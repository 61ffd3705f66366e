/*
 * Runs one FTP upload attempt for a site from an FtpSubmission plan. It fills the form's host,
 * user, password and file fields, logs on, and writes the added text file, which it then copies
 * into a private temporary file. It then uploads either the archive as it is or a zip built in its
 * own temporary file, followed by the text file when that goes beside it. Each upload() reads
 * eLocalFile, eRemoteFile and TransferMode from form_, so those must be set before every call.
 * FtpFailed and LastFtpError are reset and set by logOn() and upload(), and the blocking wrappers
 * wait through platform::blockOn.
 */
#include "FtpPath.h"

#include "FtpSubmission.h"
#include "RunHost.h"
#include "TftpForm1.h"
#include "engines/EngineFiles.h"
#include "model/Settings.h"
#include "platform/Await.h"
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

// The added text file is written under this name first and then renamed into place, so
// planAddedText never accepts it as a target name.
const QString TFtpPath::TempTextFile = QStringLiteral("FTP_Parse_Temp.tmp");

using ftp_names::extensionOf;

// Only the mail part of the settings file beside the program is read, and the CA file is passed to
// the client whether or not tls is set.
void applyFtpSecurity(platform::FtpClient& client, bool tls, const QString& programDir) {
    Settings settings;
    settings_file::readMail(QDir(programDir).filePath(settings_file::FileName), settings);
    client.setTls(tls);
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

FtpSubmission TFtpPath::plan() {
    return planFtpSubmission(host_.engines(), ftpInputs(host_));
}

// Makes the plan from the current engine at the moment of the call, then waits for the awaited
// attempt to finish.
bool TFtpPath::SubmitByFtp() {
    return platform::blockOn(SubmitByFtp(plan()));
}

QCoro::Task<bool> TFtpPath::SubmitByFtp(FtpSubmission plan) {
    // Cleared first so a failure flag left by an earlier attempt cannot end this one.
    FtpFailed = false;
    co_await form_->logOff(); // a connection left open by an earlier attempt
    const QString site = host_.currentSiteName();
    host_.setFtpStatus(QStringLiteral("logging on to ") + site);

    form_->tHost->setText(plan.server);
    form_->tUser->setText(plan.user);
    form_->tPasswd->setText(plan.password);
    form_->eRemoteFile->clear();
    // TLS and the CA file must reach the client before logOn() connects.
    applyFtpSecurity(form_->FTP1, plan.tls, host_.programDir());

    const QString localPath = fieldText("localpath");
    // A planned short-name error fails the attempt before any connection is made, replaying the
    // planned lines and leaving the error text in LastFtpError.
    if (!plan.shortNameError.isEmpty()) {
        LastFtpError = plan.shortNameError;
        FtpFailed = true;
        for (const QString& line : plan.ftpLines)
            host_.AddFtpLine(line);
        for (const QString& line : plan.logLines)
            host_.AddLogLine(line);
        co_return false;
    }

    // logOn() resets FtpFailed and sets it again on failure, so both the result and the flag are
    // checked.
    const bool loggedOn = co_await logOn();
    if (!loggedOn || FtpFailed)
        co_return false;

    const QString& remotePath = plan.remoteFolder;
    // When the text file cannot be written, textFileReady is false and the text is simply left out
    // of the zip and out of the separate upload.
    const bool textFileReady = MakeAddedTextFile(plan.text);
    // Sent from a copy of its own: another site in flight may write a text
    // file of the same name into the files folder before this one is sent.
    QTemporaryFile textCopy(filesDir() + QStringLiteral("FTP_Text_XXXXXX.tmp"));
    if (textFileReady) {
        // A temporary copy that cannot be made or filled ends the attempt with no FTP or log line.
        if (!textCopy.open())
            co_return false;
        // Closed so copyFile can write to the name, which stays reserved until textCopy is
        // destroyed when the coroutine ends.
        textCopy.close();
        if (!files::copyFile(filesDir() + AddedTextName, textCopy.fileName()))
            co_return false;
    }

    // Without a zip, the local archive is sent as it is under uploadName, in binary mode.
    if (!plan.sendsZip) {
        form_->eLocalFile->setText(localPath);
        form_->eRemoteFile->setText(remotePath + plan.uploadName);
        form_->TransferMode = platform::FtpClient::Mode::Binary;
        host_.AddFtpLine(QStringLiteral("Sending File -> ") + form_->eRemoteFile->text());
        const bool uploaded = co_await upload();
    if (!uploaded) {
            co_await failedUpload();
            co_return false;
        }
        host_.AddLogLine(QStringLiteral("Uploaded ") + form_->eRemoteFile->text() + QStringLiteral(" to ") + site);
        if (!textFileReady)
            co_return true;
        // The text is read from the private copy but lands remotely under AddedTextName.
        co_return co_await uploadTextFile(textCopy.fileName(), remotePath);
    }

    const QString& zipName = plan.uploadName;
    // Built afresh for each attempt under a name of its own: a file the user
    // keeps in the files folder under the zip's name is never touched.
    QTemporaryFile zip(filesDir() + QStringLiteral("FTP_Zip_XXXXXX.tmp"));
    bool textInZip = false;
    // textInZip reports what actually happened; it can stay false even when the plan asked for the
    // text inside the zip.
    if (!prepareZip(zip, zipName, plan.archiveIsZip, textFileReady && plan.textInZip, textInZip))
        co_return false;

    form_->eLocalFile->setText(zip.fileName());
    form_->eRemoteFile->setText(remotePath + zipName);
    form_->TransferMode = platform::FtpClient::Mode::Binary;
    host_.AddFtpLine(QStringLiteral("Sending File -> ") + form_->eRemoteFile->text());
    const bool uploaded = co_await upload();
    if (!uploaded) {
        co_await failedUpload();
        co_return false;
    }
    host_.AddLogLine(QStringLiteral("Uploaded ") + zipName + QStringLiteral(" to ") + site);
    // "Both" sends the text file inside the zip and beside it; one that
    // could not go into the zip goes beside it.
    const bool separately = textFileReady && (!textInZip || plan.textSeparately);
    if (!separately)
        co_return true;
    co_return co_await uploadTextFile(textCopy.fileName(), remotePath);
}

// Follows the same pattern as upload(): reset the flag, await the form, and record the client's
// message on failure.
QCoro::Task<bool> TFtpPath::logOn() {
    FtpFailed = false;
    const platform::FtpResult result = co_await form_->logOn();
    if (!result) {
        LastFtpError = result.message;
        FtpFailed = true;
        host_.AddFtpLine(QStringLiteral("EXCEPTION: ") + result.message);
    }
    co_return !FtpFailed;
}

bool TFtpPath::prepareZip(QTemporaryFile& zip, const QString& zipName, bool archiveIsZip, bool addText,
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
    // An archive that is already a zip is copied into the temporary file; any other archive is
    // zipped into it. The existence check catches a step that reports success but leaves no file.
    if (archiveIsZip ? !files::copyFile(localPath, zipPath) : !ZipMaster1.addFile(zipPath, localPath).ok)
        return false;
    if (!files::fileExists(zipPath))
        return false;

    const QString textPath = filesDir() + AddedTextName;
    if (addText && files::fileExists(textPath)) {
        host_.AddFtpLine(QStringLiteral("Adding To Zip File: ") + textPath);
        // A failed add only leaves textInZip false, and the caller then sends the text file beside
        // the zip instead.
        textInZip = ZipMaster1.addFile(zipPath, textPath).ok;
    }
    return true;
}

QCoro::Task<bool> TFtpPath::uploadTextFile(QString localPath, QString remotePath) {
    form_->eLocalFile->setText(localPath);
    form_->eRemoteFile->setText(remotePath + AddedTextName);
    host_.AddFtpLine(QStringLiteral("Sending File -> ") + form_->eRemoteFile->text());
    // ASCII mode is used for the text file; the archive and the zip are always sent in binary.
    form_->TransferMode = platform::FtpClient::Mode::Ascii;
    const bool uploaded = co_await upload();
    if (!uploaded) {
        co_await failedUpload();
        co_return false;
    }
    host_.AddLogLine(QStringLiteral("Uploaded ") + AddedTextName + QStringLiteral(" to ") + host_.currentSiteName());
    co_return true;
}

// Logs off after the error line so the next attempt starts on a closed connection.
QCoro::Task<> TFtpPath::failedUpload() {
    host_.AddFtpLine(QStringLiteral("ERROR SENDING FILE -> ") + form_->eRemoteFile->text());
    co_await form_->logOff();
}

bool TFtpPath::MakeAddedTextFile() {
    return MakeAddedTextFile(planAddedText(host_.engines()));
}

bool TFtpPath::MakeAddedTextFile(const AddedTextPlan& text) {
    // The body and name are stored even when the plan is not ready, so they always describe the
    // latest plan.
    AddedTextBody = text.body;
    AddedTextName = text.name;
    const QString folder = filesDir();
    // A leftover temporary file from an earlier write is removed before anything else.
    files::deleteFile(folder + TempTextFile);
    if (!text.ready)
        return false;

    const QString target = folder + AddedTextName;
    // Any existing file under the target name is removed before the rename.
    if (files::fileExists(target))
        files::deleteFile(target);
    // The body is written to the temporary name and only then renamed, so the target name never
    // holds a half-written file. A write error ends with false and leaves no target file.
    try {
        platform::text::writeLines(folder + TempTextFile, platform::text::splitLines(AddedTextBody));
    } catch (const platform::FileError&) {
        return false;
    }
    return files::renameFile(folder + TempTextFile, target);
}

bool TFtpPath::UploadFile() {
    return platform::blockOn(upload());
}

QCoro::Task<bool> TFtpPath::upload() {
    // Reset for every upload so only this transfer's outcome counts.
    FtpFailed = false;
    const platform::FtpResult result = co_await form_->upload();
    if (!result) {
        LastFtpError = result.message;
        FtpFailed = true;
        host_.AddFtpLine(QStringLiteral("EXCEPTION: ") + result.message);
    }
    // A 421 reply fails the upload also when the client itself saw no error.
    if (FtpFailed) {
        host_.AddLogLine(host_.currentSiteName() + QStringLiteral(" -> ") + QStringLiteral("FTP error: ") +
                         LastFtpError);
        co_return false;
    }
    co_return true;
}

void TFtpPath::logOff() {
    platform::blockOn(logOffAsync());
}

QCoro::Task<> TFtpPath::logOffAsync() {
    co_await form_->logOff();
}

// Aborts the transfer first, then returns the client to idle.
void TFtpPath::abort() {
    form_->FTP1.abort();
    form_->FTP1.idle();
}

void TFtpPath::idle() {
    form_->Button6Click();
}
