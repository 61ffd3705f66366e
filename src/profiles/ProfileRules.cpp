/*
 * Text rules for profile names and dates used by the pages: building the long release date,
 * checking and lowering the 8-character short name, refusing names that would clash with the
 * program's own files, and finding where a new name goes in a sorted list.
 */
#include "ProfileRules.h"

#include "platform/FileError.h"
#include "platform/IniFile.h"

#include <algorithm>

namespace profiles {

namespace {

// Non-numeric month or year text stops longReleaseDate with a FileError instead of being skipped.
int toInteger(const QString& text) {
    int value = 0;
    if (!platform::parseInteger(text, value))
        throw platform::FileError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

} // namespace

QString longReleaseDate(const QString& day, const QString& month, const QString& year) {
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    QString date;
    if (!day.isEmpty())
        date += day + QLatin1Char('-');
    if (!month.isEmpty()) {
        const int m = toInteger(month);
        // Months outside 1..12 add nothing: day 7, month 13, year 5 gives "7-2005".
        if (m >= 1 && m <= 12)
            date += QLatin1String(months[m - 1]) + QLatin1Char('-');
    }
    if (!year.isEmpty()) {
        const int y = toInteger(year);
        // A one-digit year is the last digit of a two-digit one: "5" is 2005, not 205.
        const QString digits = year.size() == 1 ? QLatin1Char('0') + year : year;
        // Years 0 to 79 become 20xx and 80 to 99 become 19xx; negative and three- or four-digit
        // years add nothing, so "1999" yields no year.
        if (y >= 0 && y < 80)
            date += QStringLiteral("20") + digits;
        else if (y >= 80 && y < 100)
            date += QStringLiteral("19") + digits;
    }
    return date;
}

bool shortNameRejected(const QString& name) {
    for (const QChar c : name)
        if (c == QLatin1Char(' ') || c == QLatin1Char('.') || c == QLatin1Char('/') || c == QLatin1Char('(') ||
            c == QLatin1Char(')'))
            return true;
    return false;
}

QString lowerShortName(const QString& name) {
    QString lowered = name;
    // Only ASCII A to Z are lowered; any other letter stays as typed.
    for (QChar& c : lowered)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    return lowered;
}

QString reservedNameReason(const QString& name, bool company) {
    if (company)
        return name == QLatin1String("companies")
                   ? QStringLiteral("The name \"companies\" is the name of the company list file.")
                   : QString();
    // Only application names reach this check, since a company name returned above.
    if (name.endsWith(QLatin1String(" Apps")) || name.endsWith(QLatin1String("_SITES")))
        return QStringLiteral("An application name may not end in \" Apps\" or \"_SITES\": the application lists "
                              "and the site selection files are named so.");
    return {};
}

int sortedPosition(const QStringList& sorted, const QString& name) {
    // upper_bound puts a name after any entries equal to it regardless of case: "acme" into [Acme,
    // Zeta] gives 1.
    const auto after = std::upper_bound(sorted.begin(), sorted.end(), name, [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    return static_cast<int>(after - sorted.begin());
}

} // namespace profiles
