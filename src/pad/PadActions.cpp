/*
 * Imports a PAD file into the company and application pages and exports those pages back to one,
 * both run through profiles::runHandler. Import reads and maps the file and refuses names that
 * cannot be file names, are reserved, or would collide with another company's application. It then
 * shows a summary of what will fill the pages and, once the user accepts, settles unsaved edits as
 * picking another company does before filling both pages as unsaved. Export collects the pages'
 * values and merges them into the document last imported or exported for this application. It
 * writes the result to the chosen file and to the application's side file, and reports empty
 * required fields and rule violations.
 */
#include "PadActions.h"

#include "PadDocument.h"
#include "PadMapping.h"
#include "TPadImportFrm.h"
#include "model/Workspace.h"
#include "platform/FileNames.h"
#include "platform/FileOps.h"
#include "platform/MemoText.h"
#include "platform/TextFile.h"
#include "profiles/AppInfoPage.h"
#include "profiles/CompanyInfoPage.h"
#include "profiles/PageSupport.h"
#include "profiles/ProfileRules.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace pad {

namespace {

// Turns a UTF-8 literal into a QString, for the keys and captions below.
QString s(const char* text) {
    return QString::fromUtf8(text);
}

// Keys of the company values paired with the captions the import summary shows, in the order
// shown. A key not listed here never appears in the summary.
const QList<QPair<QString, QString>>& companyLabels() {
    static const QList<QPair<QString, QString>> labels{
        {s("CONTACT"), s("Contact Name")},      {s("CTITLE"), s("Contact Title")},
        {s("CEMAIL"), s("Contact E-Mail")},     {s("CPHONE"), s("Contact Phone")},
        {s("CFAX"), s("Contact Fax")},          {s("CADDR"), s("Contact Address")},
        {s("CCITY"), s("Contact City")},        {s("CSTATE"), s("Contact State/Province")},
        {s("CZIP"), s("Contact Postal (Zip)")}, {s("CCOUNTRY"), s("Contact Country")},
        {s("CURL"), s("Company Home Page")},    {s("CCMAIL"), s("Company E-Mail")}};
    return labels;
}

// The same for the application values. The long description, notes and special requirements are
// listed separately by importFile.
const QList<QPair<QString, QString>>& appLabels() {
    static const QList<QPair<QString, QString>> labels{{s("FILENAME"), s("Application Filename")},
                                                       {s("8CHAR"), s("8 Character Name")},
                                                       {s("VERSION"), s("Version")},
                                                       {s("DAY"), s("Day")},
                                                       {s("MONTH"), s("Release Month")},
                                                       {s("YEAR"), s("Year")},
                                                       {s("PLATFORM"), s("Platform(s)")},
                                                       {s("DSTATUS"), s("Submitted By")},
                                                       {s("SIZE32"), s("32 Bit File Size")},
                                                       {s("INSTSIZE32"), s("Installed Size (32 Bit)")},
                                                       {s("SIZE16"), s("16 Bit File Size")},
                                                       {s("INSTSIZE16"), s("Installed Size (16 Bit)")},
                                                       {s("PRICE"), s("Price ($)")},
                                                       {s("STATUS"), s("Status")},
                                                       {s("EVAL"), s("Evaluation Period")},
                                                       {s("XDATE"), s("Expiration Date")},
                                                       {s("XDAYS"), s("Expires After (days)")},
                                                       {s("installer"), s("Install/Uninstall")},
                                                       {s("APPURL"), s("Application Info URL")},
                                                       {s("DL1_32"), s("32 Bit Download URL#1")},
                                                       {s("DL2_32"), s("32 Bit Download URL#2")},
                                                       {s("DL3_32"), s("32 Bit Download URL#3")},
                                                       {s("DL4_32"), s("32 Bit Download URL#4")},
                                                       {s("DL1_16"), s("16 Bit Download URL#1")},
                                                       {s("DL2_16"), s("16 Bit Download URL#2")},
                                                       {s("DL3_16"), s("16 Bit Download URL#3")},
                                                       {s("DL4_16"), s("16 Bit Download URL#4")},
                                                       {s("SHOT"), s("URL Location of ScreenShot")},
                                                       {s("GIF"), s("URL Location of .GIF Icon")},
                                                       {s("ICO"), s("URL Location of .ICO Icon")},
                                                       {s("SHORTDESC"), s("Short Description")}};
    return labels;
}

// Long values are shown by their start: "abc\ndef" becomes "abc...", and an 80-character single
// line becomes its first 70 characters plus "...". A single line of 70 characters or fewer is
// shown whole.
QString firstLine(const QString& text) {
    const QString line = text.section(QLatin1Char('\n'), 0, 0);
    return line.size() > 70 || line.size() < text.size() ? line.left(70) + QStringLiteral("...") : line;
}

void listValues(QStringList& lines, const QList<QPair<QString, QString>>& labels,
                const QMap<QString, QString>& values) {
    // Empty values are left out, so the summary lists only what the file fills.
    for (const auto& [key, label] : labels)
        if (!values.value(key).isEmpty())
            lines << QStringLiteral("  %1: %2").arg(label, firstLine(values.value(key)));
}

// The company's application list names the application under another company.
QString otherCompanyOf(const Workspace& model, const TCompanyInfoPage& company, const QString& companyName,
                       const QString& app) {
    // Loads the application list of each other company until one names the application. Returns
    // the first such company, or an empty string when none does.
    for (const QString& other : company.companyList())
        if (other != companyName && model.GWide.LoadAppList(other).contains(app))
            return other;
    return {};
}

QString refusedName(const QString& name, platform::files::NameKind kind, const char* what) {
    // An empty name gets its own message, such as "The PAD file names no program." A name that
    // passes the file name rules is still checked against the reserved names, with the company
    // flag set only for company names.
    if (name.isEmpty())
        return QStringLiteral("The PAD file names no %1.").arg(QString::fromUtf8(what));
    QString reason = platform::files::invalidNameReason(name, kind);
    if (reason.isEmpty())
        reason = profiles::reservedNameReason(name, kind == platform::files::NameKind::Company);
    return reason;
}

void importFile(Workspace& model, TCompanyInfoPage& company, TAppInfoPage& app, QWidget* parent) {
    // A run reads the pages while it sends them.
    if (model.Posting)
        return;
    platform::Dialogs& dialogs = model.dialogs();
    const QString path =
        dialogs.openFile(QStringLiteral("Import PAD File"), QStringLiteral("PAD Files|*.xml"), QStringLiteral("xml"));
    if (path.isEmpty())
        return;
    // A file that cannot be read stops the import before any page changes.
    const ReadResult read = readPadFile(path);
    if (!read.ok) {
        dialogs.errorMessage(QStringLiteral("%1 cannot be imported.\n%2").arg(path, read.error));
        return;
    }
    const ImportResult imported = importProfiles(read.root);
    const QString companyName = imported.values.company.value(s("CONAME"));
    const QString appName = imported.values.app.value(s("NAME"));
    // The company name is checked first, so when both names are refused only the company's reason
    // is shown.
    for (const QString& refused : {refusedName(companyName, platform::files::NameKind::Company, "company"),
                                   refusedName(appName, platform::files::NameKind::Application, "program")})
        if (!refused.isEmpty()) {
            dialogs.errorMessage(QStringLiteral("%1 cannot be imported.\n%2").arg(path, refused));
            return;
        }
    // An application's files are named after it alone: another company's
    // application of that name would be overwritten.
    if (const QString other = otherCompanyOf(model, company, companyName, appName); !other.isEmpty()) {
        dialogs.errorMessage(QStringLiteral("%1 cannot be imported.\nThe application \"%2\" is on the list of the "
                                            "company \"%3\".")
                                 .arg(path, appName, other));
        return;
    }
    // An application counts as existing only under the same company. With a new company it is
    // always new, since the check above has already refused another company's application of that
    // name.
    const bool companyExists = company.companyList().contains(companyName);
    const bool appExists = companyExists && model.GWide.LoadAppList(companyName).contains(appName);

    QStringList lines;
    // Problems from the reader's leniency, the mapping notes and validation come first, under
    // "Please check:" and followed by a blank line.
    const QStringList problems = read.lenient + imported.notes + validate(read.root);
    if (!problems.isEmpty()) {
        lines << QStringLiteral("Please check:");
        for (const QString& problem : problems)
            lines << QStringLiteral("  ") + problem;
        lines << QString();
    }
    lines << QStringLiteral("Company: %1 (%2)")
                 .arg(companyName, companyExists ? QStringLiteral("existing company, its fields are replaced")
                                                 : QStringLiteral("new company"));
    listValues(lines, companyLabels(), imported.values.company);
    lines << QString()
          << QStringLiteral("Application: %1 (%2)")
                 .arg(appName, appExists ? QStringLiteral("existing application, its fields are replaced")
                                         : QStringLiteral("new application"));
    listValues(lines, appLabels(), imported.values.app);
    if (!imported.values.longDesc.isEmpty())
        lines << QStringLiteral("  Long Description: %1").arg(firstLine(imported.values.longDesc));
    if (imported.hasNotes)
        lines << QStringLiteral("  Notes to reviewer (only if empty): %1").arg(firstLine(imported.values.notes));
    if (imported.hasSpecReq)
        lines << QStringLiteral("  Special Requirements: %1").arg(imported.values.specReq);
    if (!imported.unused.isEmpty()) {
        lines << QString()
              << QStringLiteral("Not used by the profiles (kept in %1 when the application is saved):")
                     .arg(app.padSidePath(appName).section(QLatin1Char('/'), -1));
        // A file may hold many thousands: the summary stays readable.
        constexpr qsizetype MaxListed = 200;
        // For example, 350 unused fields list the first 200 and then "... and 150 more".
        for (const QString& field : imported.unused.mid(0, MaxListed))
            lines << QStringLiteral("  ") + field;
        if (imported.unused.size() > MaxListed)
            lines << QStringLiteral("  ... and %1 more").arg(imported.unused.size() - MaxListed);
    }
    TPadImportFrm summary(QStringLiteral("%1 will fill the pages as below. Nothing is saved until you save the "
                                         "company and the application.")
                              .arg(path),
                          lines.join(QLatin1Char('\n')), parent);
    // Closing the summary in any way but accepting leaves the pages untouched.
    if (dialogs.runModal(summary) != QDialog::Accepted)
        return;
    // The replace question is asked only for an existing application; a No leaves everything as it
    // was.
    if (appExists && dialogs.yesNo(QStringLiteral("The application %1 exists. Replace its fields with those of "
                                                  "the PAD file?")
                                       .arg(appName)) != platform::Dialogs::Answer::Yes)
        return;

    // What the pages show now is settled first, as when the user picks another company.
    if (company.companyName() != companyName) {
        // Only a named company with unsaved changes is asked about. Cancel stops the import before
        // any page changes, and Yes saves the company first.
        if (!model.CompanySaved && !company.companyName().isEmpty()) {
            switch (model.askToSave(company.companyName())) {
            case platform::Dialogs::Answer::Cancel:
                return;
            case platform::Dialogs::Answer::Yes:
                company.SaveCompany();
                break;
            case platform::Dialogs::Answer::No:
                break;
            }
        }
        // The callback is optional; when it is set, a false return stops the import.
        if (company.SettleAppEdits && !company.SettleAppEdits())
            return;
    } else if (app.appName() != appName &&
               (!app.settleUnsavedEdits() || (app.SettleGridEdits && !app.SettleGridEdits()))) {
        return;
    }

    // When the shown company and application are the imported ones, nothing was settled above and
    // the shown values are simply replaced.
    company.showImportedCompany(companyName, imported.values.company);
    TAppInfoPage::ImportedApp filled;
    filled.values = imported.values.app;
    filled.longDesc = imported.values.longDesc;
    // Notes and special requirements are set only when the file had them; otherwise they keep the
    // defaults of ImportedApp.
    if (imported.hasNotes)
        filled.notes = imported.values.notes;
    if (imported.hasSpecReq)
        filled.specReq = imported.values.specReq;
    // The whole parsed document goes with the application, serialized again by writePad.
    filled.pad = writePad(read.root);
    app.showImportedApp(appName, filled);
    // Both pages are marked unsaved, because the import writes nothing to disk.
    model.CompanySaved = false;
    model.AppSaved = false;
}

void exportFile(Workspace& model, TCompanyInfoPage& company, TAppInfoPage& app) {
    platform::Dialogs& dialogs = model.dialogs();
    const QString appName = app.appName();
    // Both a company and an application must be shown; otherwise the save dialog is not opened.
    if (appName.isEmpty() || company.companyName().isEmpty()) {
        dialogs.errorMessage(QStringLiteral("Choose a company and an application to export first."));
        return;
    }
    // The suggested file name is the application name with ".xml".
    const QString path = dialogs.saveFile(QStringLiteral("Export PAD File"), QStringLiteral("PAD Files|*.xml"),
                                          QStringLiteral("xml"), appName + QStringLiteral(".xml"));
    if (path.isEmpty())
        return;

    ProfileValues values;
    for (const auto& [key, value] : company.profileValues())
        values.company[key] = value;
    values.app = app.profileValues();
    values.longDesc = platform::memoText(*app.longdesc);
    values.specReq = app.specreq->text();

    // Starts from the document last imported or exported: the fields the
    // profiles have no place for come back from it.
    const QString sidePath = app.padSidePath(appName);
    // Without a side file, kept is never read. A base document is passed only when kept.ok is set.
    ReadResult kept;
    if (platform::files::fileExists(sidePath))
        kept = readPadFile(sidePath);
    // The PATH value is taken as a file whose size is passed to exportProfiles, or -1 when PATH is
    // empty.
    const QString archive = values.app.value(s("PATH"));
    const ExportResult exported = exportProfiles(values, kept.ok ? &kept.root : nullptr,
                                                 archive.isEmpty() ? -1 : platform::files::fileSize(archive));
    const QByteArray bytes = writePad(exported.document);
    // The chosen file is written first. The side file gets the same bytes unless both paths name
    // the same file, compared as absolute paths.
    platform::files::writeFileAtomic(path, bytes);
    if (QFileInfo(path).absoluteFilePath() != QFileInfo(sidePath).absoluteFilePath())
        platform::files::writeFileAtomic(sidePath, bytes);

    QStringList lines;
    if (!exported.missing.isEmpty())
        lines << QStringLiteral("These fields that download sites require are empty:") << exported.missing.join(u", ");
    if (!exported.violations.isEmpty()) {
        if (!lines.isEmpty())
            lines << QString();
        lines << QStringLiteral("These fields break PAD's rules:") << exported.violations;
    }
    // With nothing missing and no violations, the export ends without any message.
    if (!lines.isEmpty())
        dialogs.message(QStringLiteral("%1 was written.\n\n%2").arg(path, lines.join(QLatin1Char('\n'))));
}

} // namespace

// A file that cannot be written is told in the error box, as for the other handlers.
void importPadFile(Workspace& model, TCompanyInfoPage& company, TAppInfoPage& app, QWidget* parent) {
    profiles::runHandler(model.dialogs(), [&] { importFile(model, company, app, parent); });
}

// Export runs under the same handler, so its errors reach the error box the same way.
void exportPadFile(Workspace& model, TCompanyInfoPage& company, TAppInfoPage& app) {
    profiles::runHandler(model.dialogs(), [&] { exportFile(model, company, app); });
}

} // namespace pad
