/*
 * Turns engine settings files and the saved selection file into plain grid rows and back.
 * buildRows reads each engine's settings into a defaultRow, lets mergeSaved overlay the saved
 * lines by site name, and then forces post to "N" where IsSiteCompatible refuses; tally later
 * counts the rows that will post. The selection file holds six of the eleven cells of a row,
 * joined by the separator in formatLine and split again by parseLine, so Type and the four method
 * flags always come fresh from the settings files. savedLines sends rows through that same format,
 * so rows already in memory can be merged like a file.
 */
#include "SiteSelection.h"

#include "platform/FileError.h"
#include "platform/FileOps.h"
#include "platform/IniFile.h"
#include "platform/TextFile.h"

#include <QHash>
#include <QRegularExpression>

#include <array>

namespace selection {

namespace {

// The one INI section that every settings key here is read from.
const QString Section = QStringLiteral("SETTINGS");

// Method flags are stored as the "Y"/"N" texts, the same texts that tally and the Post cell
// compare against.
QString flagCell(bool on) {
    return on ? Yes : No;
}

} // namespace

// Captions, pixel widths and centring of the grid columns, indexed by the Column enum. The column
// must lie in 0..ColumnCount-1, because std::array's operator[] does no range check.
const ColumnInfo& columnInfo(int column) {
    static const std::array<ColumnInfo, ColumnCount> columns{{
        {"Site", 120, false},
        {"Type", 70, false},
        {"Submit", 48, false},
        {"Category1", 70, false},
        {"Category2", 70, true},
        {"H", 20, true},
        {"F", 20, true},
        {"Z", 20, true},
        {"E", 20, true},
        {"Last Post", 80, false},
        {"P", 19, true},
    }};
    return columns[static_cast<size_t>(column)];
}

// When the file is missing, settings is left untouched and false is returned. Otherwise every
// field is overwritten, and a key the file lacks takes 2 or 3 (all sites, both systems) or false.
bool readEngineSettings(const QString& path, EngineSettings& settings) {
    if (!platform::files::fileExists(path))
        return false;
    const platform::IniFile ini(path);
    const auto flag = [&ini](const char* key) { return ini.readBool(Section, QLatin1String(key), false); };
    settings.siteType = ini.readInteger(Section, QStringLiteral("SITE_TYPE"), 2);
    settings.siteSystem = ini.readInteger(Section, QStringLiteral("SITE_SYSTEM"), 3);
    settings.useCat1 = flag("USE_CAT1");
    settings.useCat2 = flag("USE_CAT2");
    settings.useHttpPost = flag("USE_HTTP_POST");
    settings.useFtpUpload = flag("USE_FTP_UPLOAD");
    settings.useZipFile = flag("USE_ZIP_FILE");
    settings.useEmail = flag("USE_EMAIL");
    return true;
}

QString readSiteUrl(const QString& path) {
    if (!platform::files::fileExists(path))
        return {};
    return platform::IniFile(path).readString(Section, QStringLiteral("SITES_WEB_URL"));
}

QString browserAddress(const QString& url) {
    // "site.com:8080/x" has no scheme either: a scheme counts only with "//".
    static const QRegularExpression withScheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    if (withScheme.match(url).hasMatch() || url.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
        return url;
    if (url.startsWith(QLatin1String("//")))
        return QStringLiteral("http:") + url;
    return QStringLiteral("http://") + url;
}

// Any siteType other than 1 reads as "All", and any siteSystem other than 1 or 2 reads as "16-32".
// So siteType 1 with siteSystem 2 gives "Free 16". IsSiteCompatible parses this text back.
QString typeCell(int siteType, int siteSystem) {
    const QString kind = siteType == 1 ? QStringLiteral("Free") : QStringLiteral("All");
    const QString bits = siteSystem == 1   ? QStringLiteral("32")
                         : siteSystem == 2 ? QStringLiteral("16")
                                           : QStringLiteral("16-32");
    return kind + u' ' + bits;
}

// Maps a Column index to its field. An index outside the enum gives an empty text here and is
// ignored by setCell, so callers can copy a whole item column by column.
QString SiteRow::cell(int column) const {
    switch (column) {
    case SiteCol:
        return site;
    case TypeCol:
        return type;
    case SubmitCol:
        return submit;
    case Category1Col:
        return category1;
    case Category2Col:
        return category2;
    case HttpCol:
        return http;
    case FtpCol:
        return ftp;
    case ZipCol:
        return zip;
    case EmailCol:
        return email;
    case LastPostCol:
        return lastPost;
    case PostCol:
        return post;
    default:
        return {};
    }
}

void SiteRow::setCell(int column, const QString& text) {
    switch (column) {
    case SiteCol:
        site = text;
        break;
    case TypeCol:
        type = text;
        break;
    case SubmitCol:
        submit = text;
        break;
    case Category1Col:
        category1 = text;
        break;
    case Category2Col:
        category2 = text;
        break;
    case HttpCol:
        http = text;
        break;
    case FtpCol:
        ftp = text;
        break;
    case ZipCol:
        zip = text;
        break;
    case EmailCol:
        email = text;
        break;
    case LastPostCol:
        lastPost = text;
        break;
    case PostCol:
        post = text;
        break;
    default:
        break;
    }
}

// Type and the four method flags come from the settings alone. mergeSaved later overwrites submit,
// the categories, last post and post from the saved file.
SiteRow defaultRow(const QString& site, const EngineSettings& settings) {
    SiteRow row;
    row.site = site;
    row.type = typeCell(settings.siteType, settings.siteSystem);
    row.submit = New;
    row.category1 = settings.useCat1 ? NotSet : NotApplicable;
    row.category2 = settings.useCat2 ? NotSet : NotApplicable;
    row.http = flagCell(settings.useHttpPost);
    row.ftp = flagCell(settings.useFtpUpload);
    row.zip = flagCell(settings.useZipFile);
    row.email = flagCell(settings.useEmail);
    row.lastPost = Unknown;
    row.post = Yes;
    return row;
}

// Only the first six fields are used and any further separators are ignored. A short line such as
// "site±New" leaves category1 through post empty.
SavedLine parseLine(const QString& line) {
    const QStringList fields = line.split(QChar(FieldSeparator));
    const auto field = [&fields](int i) { return i < fields.size() ? fields[i] : QString(); };
    return {field(0), field(1), field(2), field(3), field(4), field(5)};
}

// The field order must match the order in which parseLine reads them back: site, submit,
// category1, category2, last post, post.
QString formatLine(const SiteRow& row) {
    const QChar sep(FieldSeparator);
    return row.site + sep + row.submit + sep + row.category1 + sep + row.category2 + sep + row.lastPost + sep +
           row.post;
}

QList<SavedLine> savedLines(const QList<SiteRow>& rows) {
    QList<SavedLine> lines;
    lines.reserve(rows.size());
    for (const SiteRow& row : rows)
        lines.append(parseLine(formatLine(row)));
    return lines;
}

void mergeSaved(QList<SiteRow>& rows, const QList<SavedLine>& saved) {
    // Several rows may carry one name (an engine listed twice), and every one
    // of them takes the line: index all rows by name once.
    QHash<QString, QList<int>> rowsByName;
    rowsByName.reserve(rows.size());
    for (int i = 0; i < rows.size(); ++i)
        rowsByName[rows[i].site].append(i);
    // A category is taken from the file only when both the row and the line have one. Example: a
    // row with "NOT SET!" and a stored "Games" becomes "Games", while a row "N/A" or a stored
    // "N/A" leaves the row as it is.
    const auto mergeCategory = [](QString& cell, const QString& stored) {
        if (cell != NotApplicable && stored != NotApplicable)
            cell = stored;
    };
    // Lines are applied in file order, so when a site appears on two lines, the later line wins
    // for every row of that name.
    for (const SavedLine& line : saved) {
        const auto found = rowsByName.constFind(line.site);
        if (found == rowsByName.constEnd())
            continue;
        for (const int i : *found) {
            SiteRow& row = rows[i];
            row.submit = line.submit;
            mergeCategory(row.category1, line.category1);
            mergeCategory(row.category2, line.category2);
            row.lastPost = line.lastPost;
            row.post = line.post;
        }
    }
}

// Splits "kind bits" at the first space; a text without a space has no kind and is all bits. A
// 32-bit-only site refuses the "Windows 3.1" platform, a 16-bit-only site needs it, and "Free"
// needs status "Freeware" or "Public Domain". Example: "Free 16-32" on any platform with status
// "Shareware" passes both bit tests and fails only the last one.
bool IsSiteCompatible(const QString& typeCell, const QString& platform, const QString& status) {
    const qsizetype space = typeCell.indexOf(u' ');
    const QString kind = space < 0 ? QString() : typeCell.left(space);
    const QString bits = (space < 0 ? typeCell : typeCell.mid(space + 1)).left(10);
    const QString windows31 = QStringLiteral("Windows 3.1");
    if (bits == QLatin1String("32") && platform == windows31)
        return false;
    if (bits == QLatin1String("16") && platform != windows31)
        return false;
    if (kind == QLatin1String("Free") && status != QLatin1String("Freeware") &&
        status != QLatin1String("Public Domain"))
        return false;
    return true;
}

QString selectionPath(const QString& dataDir, const QString& appName) {
    return dataDir + appName + QStringLiteral("_SITES.dat");
}

QList<SavedLine> readSelection(const QString& path) {
    QList<SavedLine> saved;
    const QStringList lines = platform::text::readLines(path);
    saved.reserve(lines.size());
    // Lines are parsed as they come; mergeSaved later drops any whose site has no row.
    for (const QString& line : lines)
        saved.append(parseLine(line));
    return saved;
}

void writeSelection(const QString& path, const QList<SiteRow>& rows) {
    QStringList lines;
    lines.reserve(rows.size());
    for (const SiteRow& row : rows)
        lines.append(formatLine(row));
    // Whatever FileError writeLines raises is replaced by the cannot-create error for this path,
    // so callers see a single message form.
    try {
        platform::text::writeLines(path, lines);
    } catch (const platform::FileError&) {
        throw platform::FileError::cannotCreate(path);
    }
}

// Engines without a settings file get no row, so mergeSaved drops their saved lines. The
// compatibility pass runs after the merge, because otherwise a saved post "Y" would survive for a
// site the application cannot go to.
QList<SiteRow> buildRows(const QStringList& engineList, const std::function<QString(const QString&)>& settingsPath,
                         const QList<SavedLine>& saved, const QString& platform, const QString& status) {
    QList<SiteRow> rows;
    rows.reserve(engineList.size());
    for (const QString& site : engineList) {
        EngineSettings settings;
        if (readEngineSettings(settingsPath(site), settings))
            rows.append(defaultRow(site, settings));
    }
    mergeSaved(rows, saved);
    for (SiteRow& row : rows)
        if (!IsSiteCompatible(row.type, platform, status))
            row.post = No;
    return rows;
}

// Rows are counted in order. A row counts when its post is "Y" and it is compatible. Any submit
// other than "New" counts as an update, and zip is counted only among FTP rows. With
// stopAtUnsetCategory, the tally returns at the first counted row with "NOT SET!": TotalToPost
// already includes that row, but the other counters do not.
Tally tally(const QList<SiteRow>& rows, const QString& platform, const QString& status, bool stopAtUnsetCategory) {
    Tally result;
    PostStats& s = result.stats;
    for (int i = 0; i < rows.size(); ++i) {
        const SiteRow& row = rows[i];
        if (row.post != Yes || !IsSiteCompatible(row.type, platform, status))
            continue;
        ++s.TotalToPost;
        if (stopAtUnsetCategory && (row.category1 == NotSet || row.category2 == NotSet)) {
            result.unsetCategoryRow = i;
            return result;
        }
        if (row.submit == New)
            ++s.NewCount;
        else
            ++s.UpdateCount;
        if (row.http == Yes)
            ++s.HttpCount;
        if (row.ftp == Yes) {
            ++s.FtpCount;
            if (row.zip == Yes)
                ++s.FtpZipCount;
        }
        if (row.email == Yes)
            ++s.EmailCount;
    }
    return result;
}

} // namespace selection
