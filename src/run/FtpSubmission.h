#pragma once

#include <QString>
#include <QStringList>

class RunHost;
class TEngBuild;

// What the FTP path reads of the pages for one upload.
struct FtpInputs {
    QString localPath; // the application's archive
    QString fileName;  // its name as the profile gives it
    QString shortName; // the 8-character name
    QString site;      // the engine's site name, for the lines of a failure
};
FtpInputs ftpInputs(const RunHost& host);

// The added text file of an upload: the engine's FTP script and file name, expanded.
struct AddedTextPlan {
    bool ready = false; // false: no text file goes with this upload
    QString name;
    QString body;
};
AddedTextPlan planAddedText(TEngBuild& engines);

// The decisions of one FTP upload of the current engine, worked out without
// connecting or writing: the run uploads by them, and the submission preview
// shows them.
struct FtpSubmission {
    QString server;
    QString user;     // expanded, or as written when it fails to expand
    QString password; // likewise
    bool tls = false;
    QString remoteFolder; // expanded, without a leading "\"
    // A usable 8-character name is needed and missing: the upload fails
    // with this text, and these lines in the FTP list and the run log.
    QString shortNameError;
    QStringList ftpLines;
    QStringList logLines;
    bool archiveIsZip = false; // the archive is a zip already and is sent as it is
    bool sendsZip = false;     // a zip is sent (built from the archive, or the archive)
    QString uploadName;        // the name the archive (or zip) is uploaded under
    AddedTextPlan text;
    bool textInZip = false;      // the added text file goes into the zip
    bool textSeparately = false; // and/or is uploaded beside it
};
FtpSubmission planFtpSubmission(TEngBuild& engines, const FtpInputs& in);

// The text file's name must name a file inside the files folder, never one elsewhere.
bool isBareFileName(const QString& name);

namespace ftp_names {
// The extension with its dot; empty when the file name has no dot.
QString extensionOf(const QString& path);
QString fileNameOf(const QString& path);
} // namespace ftp_names
