#pragma once

#include "FtpSubmission.h"
#include "platform/ZipArchiver.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <memory>

class QTemporaryFile;
struct AddedTextPlan;
class RunHost;
class TftpForm1;
struct SiteEngine;
namespace platform {
class FtpClient;
}

// FTP over TLS when the engine asks for it (FTP_TLS), trusting the CA file
// of the program's settings beside the system's store.
void applyFtpSecurity(platform::FtpClient& client, bool tls, const QString& programDir);

// The FTP upload of one site: one complete attempt per SubmitByFtp (log on,
// build the archive, upload). The run makes the retries.
class TFtpPath final {
public:
    explicit TFtpPath(RunHost& host);
    ~TFtpPath();
    TFtpPath(const TFtpPath&) = delete;
    TFtpPath& operator=(const TFtpPath&) = delete;

    // What an attempt of the current engine would upload now.
    FtpSubmission plan();
    // One attempt with the current engine's plan, waiting in a nested loop.
    bool SubmitByFtp();
    // One attempt with a plan made earlier for this site, awaited.
    QCoro::Task<bool> SubmitByFtp(FtpSubmission plan);
    void logOff(); // after the last attempt; errors ignored
    QCoro::Task<> logOffAsync();
    void abort();  // Skip: abort the transfer in progress, then idle
    void idle();   // Cancel: stop the transfer in progress

    // Writes the added text file of this attempt into the files folder; true
    // when it was written. A failure is no failure of the attempt.
    bool MakeAddedTextFile();
    bool MakeAddedTextFile(const AddedTextPlan& text);
    // One upload of the host's local file to its remote file, in the host's
    // transfer mode; false (after its lines) when the client failed.
    bool UploadFile();
    QCoro::Task<bool> upload();

    TftpForm1& form() { return *form_; }

    // The last log-on or upload failed (also set by a 421 reply).
    bool FtpFailed = false;
    // The text of the last error the client gave in a log-on or upload.
    QString LastFtpError;
    // Expanded content and name of this attempt's added text file.
    QString AddedTextBody;
    QString AddedTextName;

    static const QString TempTextFile; // "FTP_Parse_Temp.tmp"

private:
    QCoro::Task<bool> logOn();
    QString fieldText(const char* objectName) const;
    QString filesDir() const;
    // The separate upload of the added text file, in ASCII.
    QCoro::Task<bool> uploadTextFile(QString localPath, QString remotePath);
    // Builds the zip to send, or copies the zip archive, into the temporary
    // file zip; false when there is none to send afterwards. With addText the
    // added text file goes into it; textInZip tells whether it did.
    bool prepareZip(QTemporaryFile& zip, const QString& zipName, bool archiveIsZip, bool addText, bool& textInZip);
    QCoro::Task<> failedUpload();

    RunHost& host_;
    std::unique_ptr<TftpForm1> form_;
    platform::ZipArchiver ZipMaster1;
};
