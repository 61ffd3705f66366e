#include "platform/FileNames.h"

#include "platform/TextFile.h"

namespace platform::files {

namespace {

// writeFileAtomic writes the temporary file "<name>.XXXXXX" first.
constexpr int TemporarySuffixBytes = 7;

// The longest ending added to a name of each kind to make a file name:
// " Apps.dat" (the company's application list), "_SITES.dat" (the
// application's site selection), " EMAIL_UPDATE.scp" (a site's script) and
// ".zip" (the 8+3 upload).
int longestSuffixBytes(NameKind kind)
{
    switch (kind) {
    case NameKind::Company:
        return 9;
    case NameKind::Application:
        return 10;
    case NameKind::Site:
        return 17;
    case NameKind::ShortName:
        return 4;
    }
    return 0;
}

} // namespace

QString invalidFileNameReason(const QString& name)
{
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("The name \"%1\" cannot be used as a file name.").arg(name);
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\'))
            return QStringLiteral("The name may not contain \"/\" or \"\\\", because it is used as a file name.");
        if (c.category() == QChar::Other_Control)
            return QStringLiteral("The name may not contain control characters, because it is used as a file name.");
    }
    // The list files are Windows-1252: a character they cannot hold would
    // come back as "?" and name a file that does not exist.
    const QString held = text::fromCp1252(text::toCp1252(name));
    if (held != name) {
        qsizetype i = 0;
        while (i < held.size() && held[i] == name[i])
            ++i;
        const QString c = name.mid(i, name[i].isHighSurrogate() ? 2 : 1);
        return QStringLiteral("The name may not contain \"%1\", because the program's files cannot hold it.").arg(c);
    }
    return {};
}

QString invalidNameReason(const QString& name, NameKind kind)
{
    if (name.isEmpty())
        return {};
    QString reason = invalidFileNameReason(name);
    if (!reason.isEmpty())
        return reason;
    if (kind == NameKind::Site && name.contains(QChar(0xB1)))
        return QStringLiteral("A site name may not contain \"\u00b1\", because it separates the fields of the site "
                              "selection file.");
    const int longest = MaxFileNameBytes - TemporarySuffixBytes - longestSuffixBytes(kind);
    const qsizetype bytes = name.toUtf8().size();
    if (bytes > longest)
        return QStringLiteral("The name is too long to be used as a file name: it takes %1 bytes, at most %2 are "
                              "possible.")
            .arg(bytes)
            .arg(longest);
    return {};
}

} // namespace platform::files
