/*
 * Builds the program's folder tree under one base folder, creates the engine objects, writes
 * default files that are missing, and reads and writes the company and application list files.
 * Initialize is the start-up path: MakeFolders must run before CreateEngineObjects, because the
 * engine builder is given SitesDir, CatDir and DataDir. The list loaders drop names that fail the
 * platform's file-name check before any path is built from them, and the savers replace a list
 * file whole.
 */
#include "TGWide.h"

#include "HelpFile.h"
#include "engines/DefaultScripts.h"
#include "engines/EngineFiles.h"
#include "platform/FileError.h"
#include "platform/FileOps.h"
#include "platform/FileNames.h"
#include "platform/TextFile.h"
#include "reports/ReportPictures.h"

#include <algorithm>

TGWide::TGWide() = default;

TGWide::~TGWide() = default;

bool TGWide::Initialize(const QString& programDir, platform::Dialogs& dialogs, platform::Clock& clock,
                        ExpanderSource* source)
{
    MakeFolders(programDir);
    try {
        // Any exception here only clears StartupOk, and start-up still writes the help guide,
        // pictures and scripts below. If the second allocation throws, IniSites may be set while
        // EngBuild stays empty.
        CreateEngineObjects(dialogs, clock, source);
    } catch (...) {
        StartupOk = false;
    }
    writeHelpFileIfMissing(ProgramDir);
    reports::writeMissingPictures(ImagesDir);
    default_scripts::writeMissing(DataDir);
    return StartupOk;
}

void TGWide::MakeFolders(const QString& programDir)
{
    ProgramDir = programDir;
    // Each folder is the base plus a fixed relative name, e.g. "base/" gives "base/data/", so the
    // base must end in "/" for the joined path to be a subfolder.
    DataDir = ProgramDir + QStringLiteral("data/");
    CompaniesDir = ProgramDir + QStringLiteral("companies/");
    CatDir = ProgramDir + QStringLiteral("cat/");
    SitesDir = ProgramDir + QStringLiteral("sites/");
    UpdatesDir = ProgramDir + QStringLiteral("sites/updates/");
    FilesDir = ProgramDir + QStringLiteral("files/");
    ReportsDir = ProgramDir + QStringLiteral("reports/");
    ImagesDir = ProgramDir + QStringLiteral("images/");
    // One level at a time, failures ignored: "sites/" comes before "sites/updates/".
    for (const QString& dir : {DataDir, CompaniesDir, CatDir, SitesDir, UpdatesDir, FilesDir, ReportsDir, ImagesDir})
        if (!platform::files::directoryExists(dir))
            platform::files::createDirectory(dir);
}

namespace {

using platform::files::NameKind;

bool usableName(const QString& name, NameKind kind)
{
    // An empty reason means the name passes the check for that kind.
    return platform::files::invalidNameReason(name, kind).isEmpty();
}

// List files are replaced whole; a failure is reported as the list file
// that could not be created.
void writeList(const QString& path, const QStringList& names)
{
    try {
        // Any FileError from the write is replaced by cannotCreate(path), so the caller sees only
        // the list path; other exceptions pass through unchanged.
        platform::text::writeLines(path, names);
    } catch (const platform::FileError&) {
        throw platform::FileError::cannotCreate(path);
    }
}

} // namespace

QStringList TGWide::LoadCompanyList() const
{
    QStringList names = platform::text::readLines(companiesFile());
    // A hand-edited name such as "../x" would reach files outside the program folder.
    names.removeIf([](const QString& name) { return name.isEmpty() || !usableName(name, NameKind::Company); });
    // Example: lines "b", "A", "a" come out as "A", "a", "b", and the stable sort keeps "A" before
    // "a" as in the file.
    std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    return names;
}

void TGWide::SaveCompanyList(const QStringList& names) const
{
    writeList(companiesFile(), names);
}

QStringList TGWide::LoadAppList(const QString& company) const
{
    // The name is checked before appListFile builds a path from it, and a missing list file gives
    // an empty list instead of a read.
    if (company.isEmpty() || !usableName(company, NameKind::Company) ||
        !platform::files::fileExists(appListFile(company)))
        return {};
    QStringList names = platform::text::readLines(appListFile(company));
    names.removeIf([](const QString& name) { return !usableName(name, NameKind::Application); });
    return names;
}

void TGWide::SaveAppList(const QString& company, const QStringList& names) const
{
    // With no company, nothing is written and nothing is thrown.
    if (company.isEmpty())
        return;
    // The path here only names the file in the error; no file is written.
    if (!usableName(company, NameKind::Company))
        throw platform::FileError::cannotCreate(appListFile(company));
    writeList(appListFile(company), names);
}

void TGWide::FreeEngineObjects()
{
    // Released in the reverse order of creation.
    EngBuild.reset();
    IniSites.reset();
}

void TGWide::CreateEngineObjects(platform::Dialogs& dialogs, platform::Clock& clock, ExpanderSource* source)
{
    // Replaces any earlier objects, which the unique_ptr assignment destroys.
    IniSites = std::make_unique<TIniSites>();
    EngBuild = std::make_unique<TEngBuild>(TEngBuild::Folders{SitesDir, CatDir, DataDir}, dialogs, clock, source);
}
