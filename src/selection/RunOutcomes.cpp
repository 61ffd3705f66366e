#include "RunOutcomes.h"

#include "platform/FileError.h"
#include "platform/FileOps.h"
#include "platform/TextFile.h"

#include <algorithm>

namespace selection {

namespace {

const QChar Separator(0xB1);

void write(const QString& path, const QList<QPair<QString, QString>>& lines) {
    QStringList text;
    for (const auto& [site, outcome] : lines)
        text << site + Separator + outcome;
    try {
        platform::text::writeLines(path, text);
    } catch (const platform::FileError&) {
        throw platform::FileError::cannotCreate(path);
    }
}

} // namespace

QString outcomesPath(const QString& dataDir, const QString& app) {
    return dataDir + app + QStringLiteral("_SITES.run");
}

void RunOutcomes::begin(const QString& path) {
    path_ = path;
    lines_.clear();
    write(path_, lines_);
}

void RunOutcomes::set(const QString& site, const QString& outcome) {
    if (path_.isEmpty())
        return;
    auto it = std::find_if(lines_.begin(), lines_.end(), [&](const auto& line) { return line.first == site; });
    if (it == lines_.end())
        lines_.append({site, outcome});
    else
        it->second = outcome;
    write(path_, lines_);
}

QStringList failedSites(const QString& path) {
    QStringList lines;
    if (!platform::text::readLinesIfExists(path, lines))
        return {};
    QStringList failed;
    for (const QString& line : lines) {
        const QStringList fields = line.split(Separator);
        if (fields.size() != 2 || fields[0].isEmpty())
            continue;
        if (fields[1] == Failed || fields[1] == Posting)
            failed << fields[0];
    }
    return failed;
}

} // namespace selection
