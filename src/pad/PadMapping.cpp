/*
 * Maps between a PAD element tree and the profile values shown on the company and application
 * pages. importProfiles reads PAD's fields through an Importer, which applies the pages' limits,
 * notes each change and records each path it read, then takes the values this program kept in its
 * own extension element where they still agree with the PAD fields. exportProfiles goes the other
 * way: it starts from a kept tree if one is given, overwrites the fields the profile owns, creates
 * the others empty only when absent, rebuilds the extension and checks the result with validate
 * and missingRequired. The import tests kept values by exporting and importing again, so a change
 * to how either side handles a field changes which kept values are taken.
 */
#include "PadMapping.h"

#include "platform/FileNames.h"
#include "platform/TextFile.h"
#include "platform/TextHelpers.h"
#include "profiles/ProfileRules.h"

#include <QRegularExpression>

#include <functional>

namespace pad {

namespace {

// Turns a UTF-8 literal into a QString; used for the paths, keys and choice lists below.
QString s(const char* text) {
    return QString::fromUtf8(text);
}

// PAD paths below XML_DIZ_INFO.
const QString CompanyName = s("Company_Info/Company_Name");
const QString Address1 = s("Company_Info/Address_1");
const QString Address2 = s("Company_Info/Address_2");
const QString City = s("Company_Info/City_Town");
const QString State = s("Company_Info/State_Province");
const QString Zip = s("Company_Info/Zip_Postal_Code");
const QString Country = s("Company_Info/Country");
const QString WebSite = s("Company_Info/Company_WebSite_URL");
// Author and contact are separate PAD entries: the import prefers the contact, and the export
// fills the author only where the kept file has none.
const QString AuthorFirst = s("Company_Info/Contact_Info/Author_First_Name");
const QString AuthorLast = s("Company_Info/Contact_Info/Author_Last_Name");
const QString AuthorEmail = s("Company_Info/Contact_Info/Author_Email");
const QString ContactFirst = s("Company_Info/Contact_Info/Contact_First_Name");
const QString ContactLast = s("Company_Info/Contact_Info/Contact_Last_Name");
const QString ContactEmail = s("Company_Info/Contact_Info/Contact_Email");
const QString ContactPhone = s("Company_Info/Contact_Info/Contact_Phone");
// Support_Info's e-mails and phones serve as fallbacks for the contact's on import.
const QString SalesEmail = s("Company_Info/Support_Info/Sales_Email");
const QString SupportEmail = s("Company_Info/Support_Info/Support_Email");
const QString GeneralEmail = s("Company_Info/Support_Info/General_Email");
const QString SalesPhone = s("Company_Info/Support_Info/Sales_Phone");
const QString SupportPhone = s("Company_Info/Support_Info/Support_Phone");
const QString GeneralPhone = s("Company_Info/Support_Info/General_Phone");
const QString FaxPhone = s("Company_Info/Support_Info/Fax_Phone");
const QString ProgramName = s("Program_Info/Program_Name");
const QString ProgramVersion = s("Program_Info/Program_Version");
const QString ReleaseMonth = s("Program_Info/Program_Release_Month");
const QString ReleaseDay = s("Program_Info/Program_Release_Day");
const QString ReleaseYear = s("Program_Info/Program_Release_Year");
const QString CostDollars = s("Program_Info/Program_Cost_Dollars");
const QString ProgramType = s("Program_Info/Program_Type");
const QString ReleaseStatus = s("Program_Info/Program_Release_Status");
const QString InstallSupport = s("Program_Info/Program_Install_Support");
const QString OsSupport = s("Program_Info/Program_OS_Support");
const QString Language = s("Program_Info/Program_Language");
const QString ChangeInfo = s("Program_Info/Program_Change_Info");
const QString CategoryClass = s("Program_Info/Program_Category_Class");
const QString SystemRequirements = s("Program_Info/Program_System_Requirements");
// Three spellings of one file size: the import takes bytes first, then K, then MB.
const QString SizeBytes = s("Program_Info/File_Info/File_Size_Bytes");
const QString SizeK = s("Program_Info/File_Info/File_Size_K");
const QString SizeMB = s("Program_Info/File_Info/File_Size_MB");
const QString FilenameLong = s("Program_Info/File_Info/Filename_Long");
// The Expire_Info fields are taken only when Has_Expire_Info starts with "Y".
const QString HasExpire = s("Program_Info/Expire_Info/Has_Expire_Info");
const QString ExpireCount = s("Program_Info/Expire_Info/Expire_Count");
const QString ExpireBasedOn = s("Program_Info/Expire_Info/Expire_Based_On");
const QString ExpireOther = s("Program_Info/Expire_Info/Expire_Other_Info");
const QString ExpireMonth = s("Program_Info/Expire_Info/Expire_Month");
const QString ExpireDay = s("Program_Info/Expire_Info/Expire_Day");
const QString ExpireYear = s("Program_Info/Expire_Info/Expire_Year");
// Only the English descriptions are read and written.
const QString Keywords = s("Program_Descriptions/English/Keywords");
const QString Desc45 = s("Program_Descriptions/English/Char_Desc_45");
const QString Desc80 = s("Program_Descriptions/English/Char_Desc_80");
const QString Desc250 = s("Program_Descriptions/English/Char_Desc_250");
const QString Desc450 = s("Program_Descriptions/English/Char_Desc_450");
const QString Desc2000 = s("Program_Descriptions/English/Char_Desc_2000");
const QString InfoUrl = s("Web_Info/Application_URLs/Application_Info_URL");
const QString ScreenshotUrl = s("Web_Info/Application_URLs/Application_Screenshot_URL");
const QString IconUrl = s("Web_Info/Application_URLs/Application_Icon_URL");
const QString XmlFileUrl = s("Web_Info/Application_URLs/Application_XML_File_URL");
// The order matters: Downloads[i] pairs with the profile keys DL<i+1>_32 and DL<i+1>_16.
const QString Downloads[4] = {
    s("Web_Info/Download_URLs/Primary_Download_URL"), s("Web_Info/Download_URLs/Secondary_Download_URL"),
    s("Web_Info/Download_URLs/Additional_Download_URL_1"), s("Web_Info/Download_URLs/Additional_Download_URL_2")};

// Profile fields PAD has no element for, and choices PAD holds only roughly:
// kept in the extension so that an export imports back as it was. Local
// paths, the account number and the notes to the reviewer are private and
// never published.
const char* const ExtensionKeys[] = {"CTITLE", "CCOUNTRY", "FILENAME", "8CHAR",  "VERSION",    "DAY",    "MONTH",
                                     "YEAR",   "PLATFORM", "DSTATUS",  "SIZE32", "INSTSIZE32", "SIZE16", "INSTSIZE16",
                                     "PRICE",  "STATUS",   "EVAL",     "XDATE",  "XDAYS",      "DL1_16", "DL2_16",
                                     "DL3_16", "DL4_16",   "GIF",      "ICO",    "SHORTDESC"};
// Of those, the ones without any PAD element: the kept value always holds.
const char* const ExtensionOnlyKeys[] = {"CTITLE",     "FILENAME", "8CHAR",  "DSTATUS", "INSTSIZE32", "SIZE16",
                                         "INSTSIZE16", "DL1_16",   "DL2_16", "DL3_16",  "DL4_16",     "ICO"};

// Decides which map of ProfileValues a key lives in and which section prefix extensionField gives
// it; any key not listed, "installer" included, is an application key.
bool isCompanyKey(const QString& key) {
    static const QStringList keys{s("CONAME"), s("BHSID"),    s("CONTACT"), s("CTITLE"), s("CEMAIL"),
                                  s("CPHONE"), s("CFAX"),     s("CADDR"),   s("CCITY"),  s("CSTATE"),
                                  s("CZIP"),   s("CCOUNTRY"), s("CURL"),    s("CCMAIL")};
    return keys.contains(key);
}

// "Postrix_APPINFO_VERSION": the section keeps a key apart from the
// extension's own "Postrix_VERSION".
QString extensionField(const QString& key) {
    // Example: "CCOUNTRY" becomes ExtensionName + "_COMPANY_CCOUNTRY" and "DAY" becomes
    // ExtensionName + "_APPINFO_DAY".
    return ExtensionName + (isCompanyKey(key) ? QStringLiteral("_COMPANY_") : QStringLiteral("_APPINFO_")) + key;
}

// The page's platform choices; osFromPlatform translates by position in this list.
const QStringList Platforms{s("Windows 3.1"), s("Windows 95"), s("Windows NT"), s("Windows 95 and NT")};
const QStringList Statuses{s("Feature Limit Demo"), s("Time Limit Demo"), s("Public Domain"),
                           s("Freeware"),           s("Shareware"),       s("Beta")};
// Installers and PadInstallers are parallel: the same index names the same choice on the page and
// in PAD, and both directions translate by index.
const QStringList Installers{s("No Install Feature"), s("Install Feature Only"), s("Uninstall Feature Only"),
                             s("Install/Uninstall")};
const QStringList PadInstallers{s("No Install Support"), s("Install Only"), s("Uninstall Only"),
                                s("Install and Uninstall")};
// PAD's Program_Type choices; validate checks against this list, and for the Beta status
// statusToPad keeps a kept type only if it is listed here.
const QStringList PadTypes{s("Shareware"), s("Freeware"), s("Adware"), s("Demo"), s("Commercial"), s("Data Only")};
// PAD's release statuses; on export a kept release missing from this list is replaced by "New
// Release".
const QStringList PadReleaseStatuses{s("Major Update"), s("Minor Update"), s("New Release"),
                                     s("Beta"),         s("Alpha"),        s("Media Only")};

struct CountryRow {
    const char* code;
    const char* name;
};
// Two-letter codes with the names written to PAD's Country field; countryCode accepts either the
// name or the code.
const CountryRow Countries[] = {
    {"AR", "Argentina"},      {"AT", "Austria"},      {"AU", "Australia"},
    {"BE", "Belgium"},        {"BG", "Bulgaria"},     {"BR", "Brazil"},
    {"BY", "Belarus"},        {"CA", "Canada"},       {"CH", "Switzerland"},
    {"CL", "Chile"},          {"CN", "China"},        {"CY", "Cyprus"},
    {"CZ", "Czech Republic"}, {"DE", "Germany"},      {"DK", "Denmark"},
    {"EE", "Estonia"},        {"EG", "Egypt"},        {"ES", "Spain"},
    {"FI", "Finland"},        {"FR", "France"},       {"GB", "United Kingdom"},
    {"GR", "Greece"},         {"HK", "Hong Kong"},    {"HR", "Croatia"},
    {"HU", "Hungary"},        {"ID", "Indonesia"},    {"IE", "Ireland"},
    {"IL", "Israel"},         {"IN", "India"},        {"IS", "Iceland"},
    {"IT", "Italy"},          {"JP", "Japan"},        {"KR", "Korea"},
    {"LT", "Lithuania"},      {"LU", "Luxembourg"},   {"LV", "Latvia"},
    {"MX", "Mexico"},         {"MY", "Malaysia"},     {"NL", "Netherlands"},
    {"NO", "Norway"},         {"NZ", "New Zealand"},  {"PH", "Philippines"},
    {"PK", "Pakistan"},       {"PL", "Poland"},       {"PT", "Portugal"},
    {"RO", "Romania"},        {"RS", "Serbia"},       {"RU", "Russia"},
    {"SE", "Sweden"},         {"SG", "Singapore"},    {"SI", "Slovenia"},
    {"SK", "Slovakia"},       {"TH", "Thailand"},     {"TR", "Turkey"},
    {"TW", "Taiwan"},         {"UA", "Ukraine"},      {"US", "USA"},
    {"VN", "Vietnam"},        {"ZA", "South Africa"},
};

// Names that files write for the same country.
const CountryRow CountryAliases[] = {
    {"US", "United States"},  {"US", "United States of America"}, {"GB", "UK"},          {"GB", "Great Britain"},
    {"GB", "England"},        {"RU", "Russian Federation"},       {"KR", "South Korea"}, {"CZ", "Czechia"},
    {"NL", "The Netherlands"}};

// Turns every kind of line end into a space and collapses runs of whitespace, trimming the ends:
// "a\r\n  b " becomes "a b".
QString oneLine(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text.simplified();
}

// Removes every whitespace character, not only spaces, so a URL or address broken over lines is
// joined up.
QString noSpaces(QString text) {
    text.removeIf([](QChar c) { return c.isSpace(); });
    return text;
}

// An empty string is not all digits, so an empty value fails every check that relies on this.
bool allDigits(const QString& text) {
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Cut at the last space within the limit (a single long word is cut hard).
QString cutAtWord(const QString& text, int limit) {
    if (text.size() <= limit)
        return text;
    // lastIndexOf searches backwards from index limit, so a space right at the limit keeps the
    // first limit characters. The word cut is taken only past half the limit: for 45, a last space
    // at index 40 gives 40 characters, one at index 10 gives a hard cut at 45.
    const qsizetype space = text.lastIndexOf(QLatin1Char(' '), limit);
    QString cut = space > limit / 2 ? text.left(space) : text.left(limit);
    // Several spaces before the cut point are all removed.
    while (cut.endsWith(QLatin1Char(' ')))
        cut.chop(1);
    return cut;
}

// The last path segment, used to name a field in messages: "Company_Info/City_Town" gives
// "City_Town".
QString fieldName(const QString& path) {
    return path.section(QLatin1Char('/'), -1);
}

// The platform choice from PAD's operating system tokens; empty when no
// Windows is named.
QString platformFromOs(const QString& os) {
    // Tokens are split at commas and semicolons, lowercased and stripped of spaces, so "Win 7" and
    // "WIN7" both match "win7". "Win98, WinXP" sets both the 9x and NT flags and gives "Windows 95
    // and NT"; "Linux" sets none and gives an empty string.
    bool nineX = false, nt = false, win31 = false;
    for (QString token : os.split(QRegularExpression(QStringLiteral("[,;]")), Qt::SkipEmptyParts)) {
        token = token.simplified().toLower().remove(QLatin1Char(' '));
        if (token.startsWith(u"win95") || token.startsWith(u"win98") || token.startsWith(u"winme"))
            nineX = true;
        else if (token.startsWith(u"win3"))
            win31 = true;
        else if (token.startsWith(u"winnt") || token.startsWith(u"win2") || token.startsWith(u"winxp") ||
                 token.startsWith(u"winvista") || token.startsWith(u"win7") || token.startsWith(u"win8") ||
                 token.startsWith(u"win10") || token.startsWith(u"win11") || token.startsWith(u"winserver") ||
                 token.startsWith(u"winother") || token.startsWith(u"windows"))
            nt = true;
    }
    // Checked from the widest choice to the narrowest, so Windows 3.1 is chosen only when no later
    // Windows is named.
    if (nineX && nt)
        return s("Windows 95 and NT");
    if (nt)
        return s("Windows NT");
    if (nineX)
        return s("Windows 95");
    if (win31)
        return s("Windows 3.1");
    return {};
}

// The reverse of platformFromOs, by position in Platforms; each list returned here reads back
// through platformFromOs as the same platform, and an unknown platform gives an empty string.
QString osFromPlatform(const QString& platform) {
    switch (Platforms.indexOf(platform)) {
    case 0:
        return s("Win 3.1x");
    case 1:
        return s("Win95,Win98,WinME");
    case 2:
        return s("WinNT 4.x,Win2000,WinXP,WinOther");
    case 3:
        return s("Win95,Win98,WinME,WinNT 4.x,Win2000,WinXP,WinOther");
    default:
        return {};
    }
}

// PAD's view of a page status: program type, release status and whether Has_Expire_Info is "Y".
struct PadStatus {
    QString type, release;
    bool expires = false;
};

// Keeps kept PAD values that still fit the page's status. "Time Limit Demo" with kept type
// "Commercial" gives Commercial and expires true; with no kept type it gives Demo. "Beta" with
// kept release "Alpha" keeps Alpha, while any other status turns a kept Beta or Alpha into "New
// Release".
PadStatus statusToPad(const QString& status, const QString& keptType, const QString& keptRelease, bool expiring) {
    PadStatus pad;
    const bool keptPreRelease = keptRelease == u"Beta" || keptRelease == u"Alpha";
    pad.release = keptRelease.isEmpty() || keptPreRelease || !PadReleaseStatuses.contains(keptRelease)
                      ? s("New Release")
                      : keptRelease;
    pad.expires = expiring;
    if (status == u"Freeware" || status == u"Public Domain")
        pad.type = keptType == u"Adware" ? keptType : s("Freeware");
    else if (status == u"Feature Limit Demo" || status == u"Time Limit Demo") {
        pad.type = keptType == u"Commercial" ? keptType : s("Demo");
        pad.expires = expiring || status == u"Time Limit Demo";
    } else if (status == u"Beta") {
        pad.release = keptPreRelease ? keptRelease : s("Beta");
        // For Beta any kept type from PadTypes stays; otherwise Shareware is written.
        pad.type = PadTypes.contains(keptType) ? keptType : s("Shareware");
    } else
        pad.type = s("Shareware");
    return pad;
}

// The status choice from PAD's type and release status; empty when none fits.
QString statusFromPad(const QString& type, const QString& release, bool expires) {
    // A pre-release status wins over the type: release "Alpha" with type "Freeware" gives "Beta".
    // "Data Only", or an empty type with a normal release, gives an empty string, and the caller
    // leaves the status as it was.
    if (release.compare(u"Beta", Qt::CaseInsensitive) == 0 || release.compare(u"Alpha", Qt::CaseInsensitive) == 0)
        return s("Beta");
    const QString t = type.toLower();
    if (t == u"shareware")
        return s("Shareware");
    if (t == u"freeware" || t == u"adware")
        return s("Freeware");
    if (t == u"demo" || t == u"commercial")
        return expires ? s("Time Limit Demo") : s("Feature Limit Demo");
    return {};
}

// The pages' own rules on imported text; each change is told in the summary.
class Importer {
public:
    // Holds a reference to the tree, which must outlive the Importer.
    explicit Importer(const Element& root) : root_(root) {}

    // Every path read is recorded, with a value or not, so collectUnused never lists it; values
    // come back trimmed.
    QString read(const QString& path) {
        used_ << path;
        return valueAt(root_, path).trimmed();
    }
    // Reads every path even after a value is found, so the fallbacks count as used; the first
    // non-empty value wins. With Contact_Email empty and Author_Email set, the author's address is
    // taken.
    QString firstOf(std::initializer_list<QString> paths) {
        QString found;
        for (const QString& path : paths) {
            const QString value = read(path);
            if (found.isEmpty())
                found = value;
        }
        return found;
    }

    // Cuts an over-long value and notes it in full; a label containing "Description" is cut at a
    // word, any other hard. The key decides whether the value goes to the company or the
    // application map.
    void set(const QString& key, const QString& label, QString value, int maxLength = 0) {
        if (maxLength > 0 && value.size() > maxLength) {
            notes << QStringLiteral("%1: cut to %2 characters (\"%3\").").arg(label).arg(maxLength).arg(value);
            value = label.contains(u"Description") ? cutAtWord(value, maxLength) : value.left(maxLength);
        }
        checkText(label, value);
        (isCompanyKey(key) ? result.values.company : result.values.app)[key] = value;
    }
    // A value that is not all digits, or longer than maxLength, is noted and stored as an empty
    // string, not skipped.
    void setDigits(const QString& key, const QString& label, const QString& value, int maxLength = 0) {
        if (!value.isEmpty() && (!allDigits(value) || (maxLength > 0 && value.size() > maxLength))) {
            notes << QStringLiteral("%1: \"%2\" is not a number the field takes; the field was left empty.")
                         .arg(label, value);
            set(key, label, QString());
            return;
        }
        set(key, label, value);
    }
    // All whitespace is removed; a note is added only when that changed the value as seen on one
    // line, so a URL followed only by a line end gives none.
    void setUrl(const QString& key, const QString& label, const QString& value) {
        const QString url = noSpaces(value);
        if (url != oneLine(value) && !oneLine(value).isEmpty())
            notes << QStringLiteral("%1: the spaces in \"%2\" were dropped.").arg(label, oneLine(value));
        set(key, label, url);
    }
    // Removes every "$" and adds one note for the label.
    QString dropDollar(const QString& label, QString value) {
        if (value.contains(QLatin1Char('$'))) {
            value.remove(QLatin1Char('$'));
            notes << QStringLiteral("%1: \"$\" cannot be typed in the field and was dropped.").arg(label);
        }
        return value;
    }
    // Only adds notes and never changes the value. The "%" note shows up to 40 characters,
    // starting 20 before the first "%". The second check round-trips through Windows-1252 and
    // notes any character that does not come back unchanged.
    void checkText(const QString& label, const QString& value) {
        if (const qsizetype percent = value.indexOf(QLatin1Char('%')); percent >= 0)
            notes << QStringLiteral("%1 holds \"%\", which a script reads as the start of a variable: \"...%2...\".")
                         .arg(label, oneLine(value.mid(std::max<qsizetype>(0, percent - 20), 40)));
        if (platform::text::fromCp1252(platform::text::toCp1252(value)) != value)
            notes << QStringLiteral("%1 holds characters that the profile files cannot hold; they are saved as "
                                    "\"?\".")
                         .arg(label);
    }

    // Values in the file that no field took.
    void collectUnused(const Element& element, const QString& path) {
        // Only non-empty leaves are reported, by the path built from the names as the file spells
        // them; MASTER_PAD_ paths are never listed.
        if (element.children.isEmpty()) {
            if (!element.text.trimmed().isEmpty() && !used_.contains(path) && !path.startsWith(u"MASTER_PAD_"))
                result.unused << path;
            return;
        }
        for (const Element& child : element.children)
            collectUnused(child, path.isEmpty() ? child.name : path + QLatin1Char('/') + child.name);
    }
    // The same field reached by a differently spelt path counts as used.
    void normaliseUsed() {
        // For each recorded path, walks the tree and records the names as the file spells them; a
        // path missing from the file adds nothing. A read of Company_Info/Company_WebSite_URL that
        // found Company_Website_URL adds that spelling too.
        QStringList actual;
        for (const QString& path : std::as_const(used_)) {
            const Element* at = &root_;
            QStringList parts;
            for (const QString& part : path.split(QLatin1Char('/'))) {
                at = at ? at->child(part) : nullptr;
                if (!at)
                    break;
                parts << at->name;
            }
            if (at)
                actual << parts.join(QLatin1Char('/'));
        }
        used_ += actual;
    }

    // Public so the import function can fill values, flags and notes directly beside the set
    // helpers.
    ImportResult result;
    QStringList notes;

private:
    const Element& root_;
    // Paths read so far, duplicates included; only tested for membership.
    QStringList used_;
};

// listUnused: also list the fields no profile field takes (not needed for a trial).
ImportResult importWithoutExtension(const Element& root, bool listUnused) {
    // Fills the values from PAD's fields alone and skips the extension; importProfiles also calls
    // it on a trial export to test kept values.
    Importer in(root);
    QStringList& notes = in.notes;

    // Company.
    in.set(s("CONAME"), s("Company Name"), oneLine(in.read(CompanyName)));
    // First and last name joined by a space; oneLine drops that space when a part is empty, so an
    // absent contact gives an empty string and the author's name is used instead.
    QString contact = oneLine(in.read(ContactFirst) + QLatin1Char(' ') + in.read(ContactLast));
    const QString author = oneLine(in.read(AuthorFirst) + QLatin1Char(' ') + in.read(AuthorLast));
    in.set(s("CONTACT"), s("Contact Name"), contact.isEmpty() ? author : contact);
    in.set(s("CEMAIL"), s("Contact E-Mail"),
           noSpaces(in.firstOf({ContactEmail, AuthorEmail, SupportEmail, GeneralEmail})));
    in.set(s("CPHONE"), s("Contact Phone"),
           oneLine(in.firstOf({ContactPhone, GeneralPhone, SupportPhone, SalesPhone})));
    in.set(s("CFAX"), s("Contact Fax"), oneLine(in.read(FaxPhone)));
    // Address_2 is appended after a comma when present, since the profile has a single address
    // field.
    QString address = oneLine(in.read(Address1));
    if (const QString second = oneLine(in.read(Address2)); !second.isEmpty())
        address = address.isEmpty() ? second : address + QStringLiteral(", ") + second;
    in.set(s("CADDR"), s("Contact Address"), address);
    in.set(s("CCITY"), s("Contact City"), oneLine(in.read(City)));
    in.set(s("CSTATE"), s("Contact State/Province"), oneLine(in.read(State)));
    in.set(s("CZIP"), s("Contact Postal (Zip)"), oneLine(in.read(Zip)));
    const QString country = oneLine(in.read(Country));
    // countryCode returns its input unchanged when it finds no name, code or alias, which the
    // comparison below detects.
    const QString code = countryCode(country);
    if (!country.isEmpty() && code == country)
        notes << QStringLiteral("Contact Country: \"%1\" is no country name known here; it was taken as it is, "
                                "not as the two-letter identifier.")
                     .arg(country);
    in.set(s("CCOUNTRY"), s("Contact Country"), code);
    in.setUrl(s("CURL"), s("Company Home Page"), in.read(WebSite));
    in.setUrl(s("CCMAIL"), s("Company E-Mail"), in.firstOf({SalesEmail, GeneralEmail}));

    // Application.
    in.set(s("NAME"), s("Application Name"), oneLine(in.read(ProgramName)));
    in.set(s("VERSION"), s("Version"), oneLine(in.read(ProgramVersion)));
    // Day and month take at most two digits; anything else is noted and stored empty.
    in.setDigits(s("DAY"), s("Day"), in.read(ReleaseDay), 2);
    in.setDigits(s("MONTH"), s("Release Month"), in.read(ReleaseMonth), 2);
    // A four-digit year keeps its last two digits for the two-digit Year field; a two-digit year
    // passes as is, and any other is refused by setDigits.
    QString year = in.read(ReleaseYear);
    if (year.size() == 4 && allDigits(year))
        year = year.right(2);
    in.setDigits(s("YEAR"), s("Year"), year, 2);

    const QString os = oneLine(in.read(OsSupport));
    // The platform is set only when a Windows version is named; otherwise the page keeps its
    // choice and a note says so.
    if (const QString platform = platformFromOs(os); !platform.isEmpty())
        in.set(s("PLATFORM"), s("Platform(s)"), platform);
    else if (!os.isEmpty())
        notes << QStringLiteral("Platform(s): \"%1\" names no Windows version; the choice was left as it is.").arg(os);

    // Bytes take precedence; kilobytes count 1024 bytes and megabytes 1048576, truncated: "1.5" K
    // gives 1536 and "0.5" MB gives 524288. A bytes value that is not all digits is noted and
    // stored empty without falling back to K or MB.
    QString bytes = in.read(SizeBytes);
    const QString kilobytes = in.read(SizeK), megabytes = in.read(SizeMB);
    bool okK = false, okMB = false;
    if (bytes.isEmpty() && !kilobytes.isEmpty()) {
        const double k = kilobytes.toDouble(&okK);
        if (okK)
            bytes = QString::number(qint64(k * 1024));
    }
    if (bytes.isEmpty() && !megabytes.isEmpty()) {
        const double mb = megabytes.toDouble(&okMB);
        if (okMB)
            bytes = QString::number(qint64(mb * 1048576));
    }
    in.setDigits(s("SIZE32"), s("32 Bit File Size"), bytes);

    // Dollar signs are dropped before storing, since the page field cannot take them.
    in.set(s("PRICE"), s("Price"), in.dropDollar(s("Price"), oneLine(in.read(CostDollars))));

    const QString type = in.read(ProgramType);
    const QString release = in.read(ReleaseStatus);
    // Any value starting with "Y" or "y" counts as expiring; anything else, empty included, does
    // not.
    const bool expires = in.read(HasExpire).startsWith(QLatin1Char('Y'), Qt::CaseInsensitive);
    if (const QString status = statusFromPad(type, release, expires); !status.isEmpty())
        in.set(s("STATUS"), s("Status"), status);
    else if (!type.isEmpty())
        notes << QStringLiteral("Status: the program type \"%1\" has no status here; the choice was left as it is.")
                     .arg(type);

    // Without an Expire_Other_Info text the evaluation period is derived: count "30" based on
    // "Uses" gives "30 uses", on any other basis "30 days".
    const QString count = in.read(ExpireCount);
    const QString basedOn = in.read(ExpireBasedOn).toLower();
    QString eval = oneLine(in.read(ExpireOther));
    if (eval.isEmpty() && expires && allDigits(count))
        eval = count + (basedOn == u"uses" ? QStringLiteral(" uses") : QStringLiteral(" days"));
    in.set(s("EVAL"), s("Evaluation Period"), expires ? eval : QString());
    // Days are kept only when the basis is not Uses; all three expiry values are stored empty when
    // the file does not expire.
    in.set(s("XDAYS"), s("Expires After"), expires && basedOn != u"uses" && allDigits(count) ? count : QString());
    // The date is stored day-month-year with day and month padded to two digits: day 5 and month 3
    // give "05-03-" followed by the year as written.
    const QString xd = in.read(ExpireDay), xm = in.read(ExpireMonth), xy = in.read(ExpireYear);
    in.set(s("XDATE"), s("Expiration Date"),
           expires && allDigits(xd) && allDigits(xm) && allDigits(xy) ? QStringLiteral("%1-%2-%3")
                                                                            .arg(xd.toInt(), 2, 10, QLatin1Char('0'))
                                                                            .arg(xm.toInt(), 2, 10, QLatin1Char('0'))
                                                                            .arg(xy)
                                                                      : QString());

    // Translated by index between the parallel installer lists; the match is exact, so a value in
    // another case is noted and ignored.
    const QString install = in.read(InstallSupport);
    if (const qsizetype i = PadInstallers.indexOf(install); i >= 0)
        in.set(s("installer"), s("Install/Uninstall"), Installers[i]);
    else if (!install.isEmpty())
        notes << QStringLiteral("Install/Uninstall: \"%1\" is none of PAD's choices; the choice was left as it is.")
                     .arg(install);

    in.setUrl(s("APPURL"), s("Application Info URL"), in.read(InfoUrl));
    in.setUrl(s("SHOT"), s("URL Location of ScreenShot"), in.read(ScreenshotUrl));
    // The icon URL goes to ICO when it ends in ".ico" in any case, otherwise to GIF; the other of
    // the two keys is not set.
    const QString icon = noSpaces(in.read(IconUrl));
    if (icon.endsWith(QStringLiteral(".ico"), Qt::CaseInsensitive))
        in.setUrl(s("ICO"), s("URL Location of .ICO Icon"), icon);
    else
        in.setUrl(s("GIF"), s("URL Location of .GIF Icon"), icon);
    // PAD's four download URLs fill the 32-bit download keys.
    for (int i = 0; i < 4; ++i)
        in.setUrl(QStringLiteral("DL%1_32").arg(i + 1), QStringLiteral("32 Bit Download URL#%1").arg(i + 1),
                  in.read(Downloads[i]));

    // Without Filename_Long the name comes from the last path segment of the primary download URL,
    // query removed, if it fits the field's 16 characters; the tree is read directly because that
    // path was recorded above.
    QString fileName = oneLine(in.read(FilenameLong));
    if (fileName.isEmpty()) {
        const QString primary = noSpaces(valueAt(root, Downloads[0]));
        const QString last = primary.section(QLatin1Char('?'), 0, 0).section(QLatin1Char('/'), -1);
        if (last.size() <= 16)
            fileName = last;
    }
    in.set(s("FILENAME"), s("Application Filename"), fileName, 16);

    // Char_Desc_45 first, then Char_Desc_80; the result is cut at a word to the 46 characters the
    // field takes.
    QString shortDesc = oneLine(in.read(Desc45));
    if (shortDesc.isEmpty())
        shortDesc = oneLine(in.read(Desc80));
    in.set(s("SHORTDESC"), s("Short Description"), in.dropDollar(s("Short Description"), shortDesc), 46);

    // The longest non-empty description wins; all four are read so each counts as used, and line
    // ends become LF.
    QString longDesc = in.read(Desc2000);
    for (const QString& shorter : {Desc450, Desc250, Desc80})
        if (const QString text = in.read(shorter); longDesc.isEmpty() && !text.isEmpty())
            longDesc = text;
    longDesc.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    longDesc.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    longDesc = in.dropDollar(s("Long Description"), longDesc);
    // The long description bypasses the set helpers, so it gets no length cut, only the "$"
    // removal and the checks.
    in.checkText(s("Long Description"), longDesc);
    in.result.values.longDesc = longDesc;

    // hasNotes is set only when Program_Change_Info has text.
    if (const QString changes = in.read(ChangeInfo); !changes.isEmpty()) {
        in.result.values.notes = in.dropDollar(s("Notes to reviewer"), changes);
        in.checkText(s("Notes to reviewer"), in.result.values.notes);
        in.result.hasNotes = true;
    }
    // The field means "None" when empty, as at the start of the program;
    // the export writes "None" as empty.
    const QString requirements = oneLine(in.read(SystemRequirements));
    in.result.values.specReq = requirements.isEmpty() ? s("None") : requirements;
    // The check runs on the file's text, not on the "None" put in its place.
    in.checkText(s("Special Requirements"), requirements);
    in.result.hasSpecReq = true;

    // The extension element is skipped here; importProfiles reads it.
    if (listUnused) {
        in.normaliseUsed();
        for (const Element& child : root.children)
            if (child.name != ExtensionName)
                in.collectUnused(child, child.name);
    }
    in.result.notes = notes;
    return in.result;
}

// Looks a key up in the map isCompanyKey chooses; a missing key gives an empty string.
QString valueOf(const ProfileValues& values, const QString& key) {
    return isCompanyKey(key) ? values.company.value(key) : values.app.value(key);
}

void setValueOf(ProfileValues& values, const QString& key, const QString& value) {
    (isCompanyKey(key) ? values.company : values.app)[key] = value;
}

// Pads one character with a leading zero, "5" to "05"; any other length, empty included, passes
// unchanged.
QString twoDigits(const QString& text) {
    return text.size() == 1 ? QLatin1Char('0') + text : text;
}

// Two digits below 80 get the prefix "20", the others "19"; anything that is not two digits passes
// unchanged.
QString fourDigitYear(const QString& year) {
    if (year.size() != 2 || !allDigits(year))
        return year;
    return (year.toInt() < 80 ? QStringLiteral("20") : QStringLiteral("19")) + year;
}

// "$1,234.50" -> "1234.50"; empty when no amount is left.
QString dollars(QString price) {
    price.remove(QLatin1Char('$'));
    price.remove(QLatin1Char(' '));
    // A dot marks the decimals, so commas are thousands separators; without a dot, a comma before
    // exactly two final digits is a decimal comma ("12,50" gives "12.50") and any other comma is a
    // separator ("1,234" gives "1234").
    if (price.contains(QLatin1Char('.')))
        price.remove(QLatin1Char(','));
    else if (static const QRegularExpression decimalComma(QStringLiteral(",\\d\\d$"));
             decimalComma.match(price).hasMatch())
        price.replace(QLatin1Char(','), QLatin1Char('.'));
    else
        price.remove(QLatin1Char(','));
    // One or two decimals are accepted and one is padded to two: "5.5" gives "5.50", "free" gives
    // an empty string.
    static const QRegularExpression amount(QStringLiteral("^\\d+(\\.\\d\\d?)?$"));
    if (!amount.match(price).hasMatch())
        return {};
    if (const qsizetype dot = price.indexOf(QLatin1Char('.')); dot >= 0 && price.size() - dot == 2)
        price += QLatin1Char('0');
    return price;
}

// One checked PAD field: its path, the allowed length of its trimmed value, the kind of check and,
// for Choice, the allowed values.
struct FieldRule {
    const QString* path;
    int min, max;
    enum Kind { Text, OneLine, Email, Url, DownloadUrl, Digits, Choice, Amount } kind;
    const QStringList* choices = nullptr;
};

const QStringList YesNo{s("Y"), s("N")};
// The empty string is listed as a valid basis, though validate skips empty values anyway.
const QStringList BasedOn{s(""), s("Days"), s("Uses"), s("Either/Or")};

// validate applies these only to non-empty values, so min limits a value that is present and never
// demands one.
const QList<FieldRule>& rules() {
    static const QList<FieldRule> list{
        {&CompanyName, 2, 40, FieldRule::OneLine},
        {&Address1, 0, 40, FieldRule::OneLine},
        {&Address2, 0, 40, FieldRule::OneLine},
        {&City, 2, 40, FieldRule::OneLine},
        {&State, 0, 30, FieldRule::OneLine},
        {&Zip, 0, 20, FieldRule::OneLine},
        {&Country, 2, 40, FieldRule::OneLine},
        {&WebSite, 9, 127, FieldRule::Url},
        {&ContactFirst, 2, 30, FieldRule::OneLine},
        {&ContactLast, 2, 30, FieldRule::OneLine},
        {&ContactEmail, 6, 110, FieldRule::Email},
        {&AuthorFirst, 0, 30, FieldRule::OneLine},
        {&AuthorLast, 0, 30, FieldRule::OneLine},
        {&AuthorEmail, 0, 110, FieldRule::Email},
        {&SalesEmail, 0, 110, FieldRule::Email},
        {&SupportEmail, 0, 110, FieldRule::Email},
        {&GeneralEmail, 0, 110, FieldRule::Email},
        {&GeneralPhone, 0, 40, FieldRule::OneLine},
        {&FaxPhone, 0, 40, FieldRule::OneLine},
        {&ProgramName, 1, 40, FieldRule::OneLine},
        {&ProgramVersion, 1, 15, FieldRule::OneLine},
        {&ReleaseMonth, 2, 2, FieldRule::Digits},
        {&ReleaseDay, 2, 2, FieldRule::Digits},
        {&ReleaseYear, 4, 4, FieldRule::Digits},
        {&CostDollars, 0, 15, FieldRule::Amount},
        {&ProgramType, 1, 20, FieldRule::Choice, &PadTypes},
        {&ReleaseStatus, 1, 20, FieldRule::Choice, &PadReleaseStatuses},
        {&InstallSupport, 1, 30, FieldRule::Choice, &PadInstallers},
        {&OsSupport, 1, 1000, FieldRule::OneLine},
        {&ChangeInfo, 0, 300, FieldRule::Text},
        {&SystemRequirements, 0, 100, FieldRule::OneLine},
        {&SizeBytes, 3, 16, FieldRule::Digits},
        {&HasExpire, 1, 1, FieldRule::Choice, &YesNo},
        {&ExpireCount, 0, 15, FieldRule::Digits},
        {&ExpireBasedOn, 0, 9, FieldRule::Choice, &BasedOn},
        {&ExpireOther, 0, 100, FieldRule::OneLine},
        {&Keywords, 0, 250, FieldRule::OneLine},
        {&Desc45, 0, 45, FieldRule::OneLine},
        {&Desc80, 0, 80, FieldRule::OneLine},
        {&Desc250, 0, 250, FieldRule::OneLine},
        {&Desc450, 0, 450, FieldRule::OneLine},
        {&Desc2000, 0, 2000, FieldRule::Text},
        {&InfoUrl, 0, 127, FieldRule::Url},
        {&ScreenshotUrl, 0, 127, FieldRule::Url},
        {&IconUrl, 0, 127, FieldRule::Url},
        {&XmlFileUrl, 0, 127, FieldRule::Url},
        {&Downloads[0], 0, 127, FieldRule::DownloadUrl},
        {&Downloads[1], 0, 127, FieldRule::DownloadUrl},
        {&Downloads[2], 0, 127, FieldRule::DownloadUrl},
        {&Downloads[3], 0, 127, FieldRule::DownloadUrl},
    };
    return list;
}

// Paths whose empty or missing value missingRequired reports by field name.
const QStringList& requiredFields() {
    static const QStringList list{CompanyName, WebSite,       ContactFirst,   ContactLast,  ContactEmail, City,
                                  Country,     ProgramName,   ProgramVersion, ReleaseMonth, ReleaseDay,   ReleaseYear,
                                  ProgramType, ReleaseStatus, InstallSupport, OsSupport,    SizeBytes,    CategoryClass,
                                  Keywords,    Desc45,        Desc80,         Desc250,      Desc450,      Desc2000,
                                  InfoUrl,     XmlFileUrl,    Downloads[0]};
    return list;
}

// Derives a shorter description from the long one: flattened to one line and cut at a word.
QString shortened(const QString& longDesc, int limit) {
    return cutAtWord(oneLine(longDesc), limit);
}

// Why the page would not take a kept value (a file edited by hand); empty when it would.
QString pageRefuses(const QString& key, const QString& value) {
    static const QMap<QString, int> limits{{s("FILENAME"), 16}, {s("8CHAR"), 8}, {s("SHORTDESC"), 46},
                                           {s("DAY"), 2},       {s("MONTH"), 2}, {s("YEAR"), 2}};
    static const QStringList digits{s("DAY"),        s("MONTH"),  s("YEAR"),      s("SIZE32"),
                                    s("INSTSIZE32"), s("SIZE16"), s("INSTSIZE16")};
    static const QStringList urls{s("DL1_16"), s("DL2_16"), s("DL3_16"), s("DL4_16"), s("GIF"), s("ICO")};
    // Keys without a listed limit may hold up to 1023 characters; an empty value passes every
    // check below.
    if (value.size() > limits.value(key, 1023))
        return QStringLiteral("longer than the field");
    if (digits.contains(key) && !value.isEmpty() && !allDigits(value))
        return QStringLiteral("not digits only");
    if ((key == u"PRICE" || key == u"SHORTDESC") && value.contains(QLatin1Char('$')))
        return QStringLiteral("holds \"$\"");
    if (urls.contains(key) && value.contains(QLatin1Char(' ')))
        return QStringLiteral("holds spaces");
    if (value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r')))
        return QStringLiteral("more than one line");
    // It names the file zipped and uploaded.
    if (key == u"8CHAR" && !value.isEmpty()) {
        // The profile's own rule is checked first, so its reason is shown when both rules refuse
        // the name.
        if (profiles::shortNameRejected(value))
            return QStringLiteral("not alpha-numeric");
        if (const QString reason = platform::files::invalidNameReason(value, platform::files::NameKind::ShortName);
            !reason.isEmpty())
            return reason;
    }
    return {};
}

} // namespace

// An unknown code is returned unchanged, so it is written to PAD as it is.
QString countryName(const QString& code) {
    for (const CountryRow& row : Countries)
        if (code.compare(QLatin1String(row.code), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(row.name);
    return code;
}

// Names and codes match in any case, then the aliases: "germany" and "de" both give "DE", "UK"
// gives "GB". An unknown name is returned unchanged.
QString countryCode(const QString& name) {
    for (const CountryRow& row : Countries)
        if (name.compare(QLatin1String(row.name), Qt::CaseInsensitive) == 0 ||
            name.compare(QLatin1String(row.code), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(row.code);
    for (const CountryRow& row : CountryAliases)
        if (name.compare(QLatin1String(row.name), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(row.code);
    return name;
}

// Imports the PAD fields first, listing unused paths, and returns that as is when the file has no
// extension, which is found by name in any case.
ImportResult importProfiles(const Element& root) {
    ImportResult result = importWithoutExtension(root, true);
    const Element* extension = root.child(ExtensionName);
    if (!extension)
        return result;
    // What this program wrote beside PAD's fields. A kept choice holds only
    // while it still agrees with the PAD field it was written to: a file
    // edited elsewhere afterwards wins.
    for (const char* k : ExtensionKeys) {
        const QString key = QString::fromUtf8(k);
        const Element* kept = extension->child(extensionField(key));
        // A kept key that is missing or has child elements is skipped.
        if (!kept || !kept->children.isEmpty())
            continue;
        const QString value = kept->text.trimmed();
        // A value the page would refuse is noted, showing at most 60 of its characters, and not
        // used.
        if (const QString refused = pageRefuses(key, value); !refused.isEmpty()) {
            result.notes << QStringLiteral("%1: the kept value \"%2\" was not used (%3).")
                                .arg(extensionField(key), value.left(60), refused);
            continue;
        }
        bool holds = std::any_of(std::begin(ExtensionOnlyKeys), std::end(ExtensionOnlyKeys),
                                 [&](const char* only) { return key == QLatin1String(only); });
        // For PLATFORM: a file edited to "Win98" imports as Windows 95; the trial with a kept
        // "Windows NT" finds the file's list no longer reads as NT, writes the NT list and reads
        // back NT, not 95, so the file wins. Had the file still said "WinXP", both reads give NT
        // and the kept value is taken.
        if (!holds) {
            ProfileValues trial = result.values;
            setValueOf(trial, key, value);
            // archiveSize -1 keeps the trial from filling the size from an archive, so it depends
            // only on the values and the file.
            const ExportResult again = exportProfiles(trial, &root, -1);
            // The kept value holds when writing it and reading the result back gives what the file
            // alone gave.
            holds = valueOf(importWithoutExtension(again.document, false).values, key) == valueOf(result.values, key);
        }
        if (holds)
            setValueOf(result.values, key, value);
    }
    return result;
}

ExportResult exportProfiles(const ProfileValues& values, const Element* kept, qint64 archiveSize) {
    ExportResult result;
    Element& doc = result.document;
    // Starting from the kept tree keeps every element the profile does not own; the root name is
    // set either way.
    if (kept)
        doc = *kept;
    doc.name = s("XML_DIZ_INFO");
    // Profile values are trimmed before writing; a missing key gives an empty string.
    auto company = [&](const char* key) { return values.company.value(QString::fromUtf8(key)).trimmed(); };
    auto app = [&](const char* key) { return values.app.value(QString::fromUtf8(key)).trimmed(); };
    // Reads the tree as given, untouched by this export; with no kept tree every kept value is
    // empty.
    auto keptValue = [&](const QString& path) { return kept ? valueAt(*kept, path).trimmed() : QString(); };
    auto put = [&](const QString& path, const QString& value) { setValueAt(doc, path, value); };

    // validate reads this version to decide whether https addresses are allowed.
    put(s("MASTER_PAD_VERSION_INFO/MASTER_PAD_VERSION"), s("3.11"));
    put(s("MASTER_PAD_VERSION_INFO/MASTER_PAD_EDITOR"), s("Postrix 2.03"));
    put(s("MASTER_PAD_VERSION_INFO/MASTER_PAD_INFO"),
        s("Portable Application Description (PAD): the data set that software authors publish for download "
          "sites."));

    put(CompanyName, company("CONAME"));
    put(Address1, company("CADDR"));
    // A field the profile has no value for is created empty only when absent, so a kept value
    // survives the export.
    if (!elementAt(doc, Address2))
        put(Address2, QString());
    put(City, company("CCITY"));
    put(State, company("CSTATE"));
    put(Zip, company("CZIP"));
    put(Country, countryName(company("CCOUNTRY")));
    put(WebSite, company("CURL"));
    const QString contact = company("CONTACT");
    // The contact is split at its last space: "A B C" gives first "A B" and last "C"; a single
    // word is all first name with an empty last name.
    const qsizetype space = contact.lastIndexOf(QLatin1Char(' '));
    const QString first = space > 0 ? contact.left(space).trimmed() : contact;
    const QString last = space > 0 ? contact.mid(space + 1) : QString();
    // The author fields are filled from the contact only where the kept file has none.
    for (const QString& path : {AuthorFirst, AuthorLast, AuthorEmail})
        if (keptValue(path).isEmpty())
            put(path, path == AuthorFirst ? first : path == AuthorLast ? last : company("CEMAIL"));
    put(ContactFirst, first);
    put(ContactLast, last);
    put(ContactEmail, company("CEMAIL"));
    // Sales_Email takes the company e-mail, or the contact's when that is empty.
    put(SalesEmail, company("CCMAIL").isEmpty() ? company("CEMAIL") : company("CCMAIL"));
    for (const QString& path : {SupportEmail, GeneralEmail})
        if (keptValue(path).isEmpty())
            put(path, company("CEMAIL"));
    for (const QString& path : {SalesPhone, SupportPhone})
        if (!elementAt(doc, path))
            put(path, QString());
    put(GeneralPhone, company("CPHONE"));
    put(FaxPhone, company("CFAX"));

    put(ProgramName, app("NAME"));
    QString version = app("VERSION");
    // A leading "v." or a "v" before a digit is removed: "v.2.1" and "V2.1" give "2.1", while
    // "version 2" stays.
    if (version.startsWith(u"v.", Qt::CaseInsensitive))
        version.remove(0, 2);
    else if (version.startsWith(QLatin1Char('v'), Qt::CaseInsensitive) && version.size() > 1 && version[1].isDigit())
        version.remove(0, 1);
    put(ProgramVersion, version.trimmed());
    // Month and day get a leading zero and a two-digit year its century, matching the exact
    // lengths rules() demands.
    put(ReleaseMonth, twoDigits(app("MONTH")));
    put(ReleaseDay, twoDigits(app("DAY")));
    put(ReleaseYear, fourDigitYear(app("YEAR")));
    // A price that is not an amount is written empty and reported as a violation instead.
    const QString price = dollars(app("PRICE"));
    if (price.isEmpty() && !app("PRICE").isEmpty())
        result.violations
            << QStringLiteral("Program_Cost_Dollars: the price \"%1\" is no amount in dollars.").arg(app("PRICE"));
    put(CostDollars, price);

    // Any expiry days or date makes the program expiring; statusToPad also turns expiry on for a
    // time limit demo.
    const bool expiring = !app("XDAYS").isEmpty() || !app("XDATE").isEmpty();
    const PadStatus status = statusToPad(app("STATUS"), keptValue(ProgramType), keptValue(ReleaseStatus), expiring);
    put(ProgramType, status.type);
    put(ReleaseStatus, status.release);
    // An unknown installer choice leaves a kept Install_Support as it is and creates it empty only
    // when absent.
    if (const qsizetype i = Installers.indexOf(app("installer")); i >= 0)
        put(InstallSupport, PadInstallers[i]);
    else if (!elementAt(doc, InstallSupport))
        put(InstallSupport, QString());
    const QString os = osFromPlatform(app("PLATFORM"));
    // A kept OS list is written again while it still reads as the page's platform, so a detailed
    // list like "Win7,Win10" is not replaced by the generic list for Windows NT.
    put(OsSupport, !keptValue(OsSupport).isEmpty() && platformFromOs(keptValue(OsSupport)) == app("PLATFORM")
                       ? keptValue(OsSupport)
                       : os);
    // "English" is written only when the kept file names no language.
    if (keptValue(Language).isEmpty())
        put(Language, s("English"));
    if (!elementAt(doc, CategoryClass))
        put(CategoryClass, QString());
    const QString requirements = values.specReq.trimmed();
    // "None", in any case, is written as an empty field, the reverse of the import.
    put(SystemRequirements, requirements.compare(u"None", Qt::CaseInsensitive) == 0 ? QString() : requirements);

    // The 32-bit size, else the 16-bit size, else the archive size when the caller gives one of 0
    // or more; K and MB are derived from the same value.
    QString size = app("SIZE32");
    if (size.isEmpty())
        size = app("SIZE16");
    if (size.isEmpty() && archiveSize >= 0)
        size = QString::number(archiveSize);
    put(SizeBytes, size);
    put(SizeK, size.isEmpty() ? QString() : SizeToKB(size));
    put(SizeMB, size.isEmpty() ? QString() : SizeToMB(size));

    // This export writes only "Days" or an empty string as the basis, never "Uses".
    put(HasExpire, status.expires ? s("Y") : s("N"));
    const QString xdays = app("XDAYS");
    put(ExpireCount, allDigits(xdays) ? xdays : QString());
    put(ExpireBasedOn, allDigits(xdays) ? s("Days") : QString());
    put(ExpireOther, app("EVAL"));
    // The page's date is split at "-", ".", "/" or a space and read as day, month, year: "5-3-"
    // plus two digits gives day "05", month "03" and the year with its century.
    const QStringList date = app("XDATE").split(QRegularExpression(QStringLiteral("[-./ ]")), Qt::SkipEmptyParts);
    const bool dateOk = date.size() == 3 && allDigits(date[0]) && allDigits(date[1]) && allDigits(date[2]);
    if (!app("XDATE").isEmpty() && !dateOk)
        result.violations
            << QStringLiteral("Expire_Day: the expiration date \"%1\" is not day-month-year.").arg(app("XDATE"));
    put(ExpireMonth, dateOk ? twoDigits(date[1]) : QString());
    put(ExpireDay, dateOk ? twoDigits(date[0]) : QString());
    put(ExpireYear, dateOk ? fourDigitYear(date[2]) : QString());

    if (!elementAt(doc, Keywords))
        put(Keywords, QString());
    const QString longDesc = values.longDesc;
    QString shortDesc = oneLine(app("SHORTDESC"));
    // The profile field takes 46 characters and PAD 45, so a longer value is cut at a word.
    put(Desc45, shortDesc.size() > 45 ? cutAtWord(shortDesc, 45) : shortDesc);
    // The shorter descriptions are kept from the file while the long one is
    // the file's; a changed long one gives new ones.
    QString longText = longDesc;
    longText.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // The kept long description, trimmed, is compared with the page's with CRLF made LF; any other
    // difference gives new shorter descriptions.
    const bool longKept = kept && keptValue(Desc2000) == longText.trimmed();
    for (const auto& [path, limit] : {std::pair{Desc80, 80}, std::pair{Desc250, 250}, std::pair{Desc450, 450}})
        if (!longKept || keptValue(path).isEmpty())
            put(path, shortened(longDesc, limit));
    // The cut is reported as a violation, since PAD takes at most 2000 characters.
    if (longText.size() > 2000) {
        result.violations << QStringLiteral("Char_Desc_2000: the long description was cut to 2000 characters.");
        longText = cutAtWord(longText, 2000);
    }
    put(Desc2000, longText.trimmed());

    put(InfoUrl, app("APPURL"));
    if (!elementAt(doc, s("Web_Info/Application_URLs/Application_Order_URL")))
        put(s("Web_Info/Application_URLs/Application_Order_URL"), QString());
    put(ScreenshotUrl, app("SHOT"));
    put(IconUrl, app("GIF").isEmpty() ? app("ICO") : app("GIF"));
    if (!elementAt(doc, XmlFileUrl))
        put(XmlFileUrl, QString());
    // If any 32-bit download URL is set, all four PAD download fields come from the 32-bit keys,
    // empty ones included; otherwise all four come from the 16-bit keys.
    bool any32 = false;
    for (int i = 1; i <= 4; ++i)
        any32 = any32 || !app(QStringLiteral("DL%1_32").arg(i).toUtf8().constData()).isEmpty();
    for (int i = 0; i < 4; ++i)
        put(Downloads[i], app(QStringLiteral("DL%1_%2").arg(i + 1).arg(any32 ? 32 : 16).toUtf8().constData()));
    for (const char* path : {"Permissions/Distribution_Permissions", "Permissions/EULA"})
        if (!elementAt(doc, s(path)))
            put(s(path), QString());

    // This program's own fields, written beside PAD's (an extension as PAD
    // allows them); notes, local paths and the account number stay private.
    Element* old = doc.child(ExtensionName);
    // Every child named like the extension, in any case, is removed and one fresh extension is
    // appended last, so no stale kept values remain.
    if (old)
        doc.children.removeIf([](const Element& e) { return e.name.compare(ExtensionName, Qt::CaseInsensitive) == 0; });
    Element extension{ExtensionName, {}, {}};
    // A marker and the extension's own version, kept apart from the fields by extensionField's
    // section prefixes.
    setValueAt(extension, ExtensionName + s("_FORM"), s("Y"));
    setValueAt(extension, ExtensionName + s("_VERSION"), s("1.0"));
    // Every kept key is written, empty or not, so an import can tell a cleared value from a
    // missing one.
    for (const char* key : ExtensionKeys)
        setValueAt(extension, extensionField(QString::fromUtf8(key)), valueOf(values, QString::fromUtf8(key)));
    doc.children.append(extension);

    // The violations found while mapping come first, then those of the finished tree; missing
    // required fields are listed apart.
    result.violations += validate(doc);
    result.missing = missingRequired(doc);
    return result;
}

// Checks only the non-empty fields listed in rules(), plus the ranges of release month and day;
// emptiness is left to missingRequired.
QStringList validate(const Element& root) {
    static const QRegularExpression email(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
    static const QRegularExpression url(QStringLiteral("^(https?|ftp)://\\S+$"),
                                        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression amount(QStringLiteral("^\\d+(\\.\\d\\d)?$"));
    // The files claim a version; 4.0 first took https.
    const bool before4 = valueAt(root, s("MASTER_PAD_VERSION_INFO/MASTER_PAD_VERSION")).trimmed().toDouble() < 4.0;
    QStringList problems;
    for (const FieldRule& rule : rules()) {
        const QString value = valueAt(root, *rule.path).trimmed();
        if (value.isEmpty())
            continue; // missing fields are listed apart
        const QString name = fieldName(*rule.path);
        // One field can collect several problems, one for each check it fails.
        if (value.contains(QLatin1Char('<')))
            problems << QStringLiteral("%1: holds \"<\".").arg(name);
        if (value.size() < rule.min || value.size() > rule.max)
            problems << QStringLiteral("%1: %2 characters, PAD allows %3 to %4.")
                            .arg(name)
                            .arg(value.size())
                            .arg(rule.min)
                            .arg(rule.max);
        if (rule.kind != FieldRule::Text && (value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r'))))
            problems << QStringLiteral("%1: must be one line.").arg(name);
        switch (rule.kind) {
        case FieldRule::Email:
            if (!email.match(value).hasMatch())
                problems << QStringLiteral("%1: \"%2\" is no e-mail address.").arg(name, value);
            break;
        case FieldRule::Url:
        case FieldRule::DownloadUrl:
            // Url takes http and https, DownloadUrl ftp as well; https is reported for files
            // claiming a version before 4.0, which includes every tree exportProfiles writes.
            if (!url.match(value).hasMatch())
                problems << QStringLiteral("%1: \"%2\" is no http:// address.").arg(name, value);
            else if (before4 && value.startsWith(QStringLiteral("https:"), Qt::CaseInsensitive))
                problems << QStringLiteral("%1: PAD before 4.0 takes no https:// address here.").arg(name);
            else if (rule.kind == FieldRule::Url && value.startsWith(QStringLiteral("ftp:"), Qt::CaseInsensitive))
                problems << QStringLiteral("%1: \"%2\" is no http:// address.").arg(name, value);
            break;
        case FieldRule::Digits:
            if (!allDigits(value))
                problems << QStringLiteral("%1: \"%2\" is not digits only.").arg(name, value);
            break;
        case FieldRule::Amount:
            if (!amount.match(value).hasMatch())
                problems << QStringLiteral("%1: \"%2\" is no amount.").arg(name, value);
            break;
        case FieldRule::Choice:
            if (!rule.choices->contains(value))
                problems << QStringLiteral("%1: \"%2\" is not one of %3.").arg(name, value, rule.choices->join(u", "));
            break;
        default:
            break;
        }
    }
    const QString month = valueAt(root, ReleaseMonth).trimmed(), day = valueAt(root, ReleaseDay).trimmed();
    // The range is checked only for digit values: "13" is no month and "00" no day; non-digit
    // values were reported above.
    if (allDigits(month) && (month.toInt() < 1 || month.toInt() > 12))
        problems << QStringLiteral("Program_Release_Month: \"%1\" is no month.").arg(month);
    if (allDigits(day) && (day.toInt() < 1 || day.toInt() > 31))
        problems << QStringLiteral("Program_Release_Day: \"%1\" is no day.").arg(day);
    return problems;
}

// Names each required field whose value is empty or missing, by its last path segment, in the
// order of requiredFields().
QStringList missingRequired(const Element& root) {
    QStringList missing;
    for (const QString& path : requiredFields())
        if (valueAt(root, path).trimmed().isEmpty())
            missing << fieldName(path);
    return missing;
}

} // namespace pad
