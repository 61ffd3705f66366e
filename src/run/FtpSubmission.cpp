/*
 * Works out, without connecting or writing, what one FTP upload of the current engine would send.
 * Server, user, password and remote folder come from the engine, expanded where they can be. The
 * local archive's extension decides whether a zip is built or the archive is sent as it is, and
 * the 8-character name, when used, is checked and names the upload. planAddedText expands the
 * engine's script and file name, and planFtpSubmission folds that result into the zip and
 * separate-upload choices.
 */
#include "FtpSubmission.h"

#include "RunHost.h"
#include "engines/EngineFiles.h"
#include "platform/FileNames.h"

#include <algorithm>
#include <exception>

namespace files = platform::files;

namespace ftp_names {

namespace {

// Both separators are accepted; the result is -1 when the path has neither.
qsizetype lastSeparator(const QString& path) {
    return std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
}

} // namespace

// The dot must come after the last separator: "a/b.tar.gz" gives ".gz", while "dir.v2/file" gives
// an empty string.
QString extensionOf(const QString& path) {
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return dot > lastSeparator(path) ? path.mid(dot) : QString();
}

QString fileNameOf(const QString& path) {
    // With no separator, -1 + 1 is 0 and the whole path is returned.
    return path.mid(lastSeparator(path) + 1);
}

} // namespace ftp_names

namespace {

using ftp_names::extensionOf;
using ftp_names::fileNameOf;

// "app.exe" with ".zip" gives "app.zip"; "app" gives "app.zip".
QString withExtension(const QString& name, const QString& extension) {
    return name.left(name.size() - extensionOf(name).size()) + extension;
}

// Text that fails to expand is used as it is written.
QString expandedOrAsWritten(TEngBuild& engines, const QString& text) {
    try {
        const QString expanded = engines.ExpandVariables(text, true);
        // The expander can report failure through ExpandFailed without throwing, so both cases
        // fall back to the text as written.
        return engines.ExpandFailed ? text : expanded;
    } catch (const std::exception&) {
        return text;
    }
}

const QString TempTextFile = QStringLiteral("FTP_Parse_Temp.tmp");

} // namespace

// Rejects empty, "." and "..", any slash or backslash, and control characters including DEL.
bool isBareFileName(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    return std::none_of(name.begin(), name.end(), [](QChar c) {
        return c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7f;
    });
}

FtpInputs ftpInputs(const RunHost& host) {
    return {host.fieldText(QStringLiteral("localpath")), host.fieldText(QStringLiteral("filename")),
            host.fieldText(QStringLiteral("char8name")), host.currentSiteName()};
}

// ready is set only when the script is non-empty, the script and the name both expand, and the
// name is a bare file name other than the temporary one. Otherwise the plan returns early,
// possibly with body already filled.
AddedTextPlan planAddedText(TEngBuild& engines) {
    AddedTextPlan plan;
    const QString script = engines.Engine.ftpScript;
    const QString fileName = engines.Engine.ftpFileName;
    if (script.isEmpty())
        return plan;
    try {
        plan.body = engines.ExpandVariables(script, true);
        if (engines.ExpandFailed)
            return plan;
        plan.name = engines.ExpandVariables(fileName, true);
        if (engines.ExpandFailed)
            return plan;
    } catch (const std::exception&) {
        plan.name.clear();
        return plan;
    }
    if (plan.name.isEmpty())
        return plan;
    // The temporary name is the one the file is written under first.
    if (!isBareFileName(plan.name) || plan.name == TempTextFile) {
        plan.name.clear();
        return plan;
    }
    plan.ready = true;
    return plan;
}

FtpSubmission planFtpSubmission(TEngBuild& engines, const FtpInputs& in) {
    FtpSubmission plan;
    // The engine is copied, so later expansions cannot change the fields read here.
    const SiteEngine engine = engines.Engine;
    plan.server = engine.ftpServer;
    plan.user = expandedOrAsWritten(engines, engine.loginName);
    plan.password = expandedOrAsWritten(engines, engine.loginPassword);
    plan.tls = engine.ftpTls;

    // The comparison ignores case: "Pack.Zip" counts as a zip and is sent as it is.
    plan.archiveIsZip = extensionOf(in.localPath).toUpper() == QLatin1String(".ZIP");
    // The short name is checked only when it will name the upload, either the plain file or the
    // built zip.
    if (engine.use8x3FileName && !plan.archiveIsZip) {
        // It names the file sent and would name one beside the files folder.
        const QString reason = files::invalidNameReason(in.shortName, files::NameKind::ShortName);
        if (!reason.isEmpty()) {
            plan.shortNameError =
                QStringLiteral("The 8 Character Name \"%1\" cannot be used: %2").arg(in.shortName, reason);
            plan.ftpLines << QStringLiteral("ERROR: ") + plan.shortNameError;
            plan.logLines << in.site + QStringLiteral(" -> FTP error: ") + plan.shortNameError;
        }
    }

    QString remote = engine.remotePath;
    // Only one leading backslash is removed before expansion.
    if (remote.startsWith(QLatin1Char('\\')))
        remote.remove(0, 1);
    plan.remoteFolder = expandedOrAsWritten(engines, remote);

    plan.text = planAddedText(engines);
    plan.sendsZip = engine.useZipFile || plan.archiveIsZip;
    if (!plan.sendsZip) {
        // Short name "APPL0001" with file name "app.pdf" gives "APPL0001.pdf".
        plan.uploadName = engine.use8x3FileName ? in.shortName + extensionOf(in.fileName) : in.fileName;
        plan.textSeparately = plan.text.ready;
        return plan;
    }
    // "C:/x/pack.zip" is sent as "pack.zip"; with the 8-character name it is "APPL0001.zip",
    // otherwise "C:/x/app.pdf" becomes "app.zip".
    plan.uploadName = plan.archiveIsZip       ? fileNameOf(in.localPath)
                      : engine.use8x3FileName ? in.shortName + QStringLiteral(".zip")
                                              : withExtension(fileNameOf(in.localPath), QStringLiteral(".zip"));
    // The text goes into the zip only when the engine asks for IncludeInZip or Both.
    plan.textInZip =
        plan.text.ready && (engine.addedText == AddedText::IncludeInZip || engine.addedText == AddedText::Both);
    // "Both" sends the text file inside the zip and beside it.
    plan.textSeparately = plan.text.ready && (!plan.textInZip || engine.addedText == AddedText::Both);
    return plan;
}
