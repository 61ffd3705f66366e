#include "engines/EngineCheck.h"

#include "engines/ExpanderSource.h"
#include "platform/FileError.h"
#include "platform/FileOps.h"
#include "platform/TextFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHash>

#include <optional>

namespace engine_check {

namespace {

// The live source answers from the main window's controls, looked up by
// name on every question; a check asks the same few questions for each of
// thousands of files, so the answers are kept for the length of one check.
// Nothing can edit the pages meanwhile: the checker is modal.
class RememberingSource final : public ExpanderSource {
public:
    explicit RememberingSource(const ExpanderSource& live) : live_(live) {}

    QString companyField(CompanyField field) const override {
        return remember(company_, field, [&] { return live_.companyField(field); });
    }
    QString appField(AppField field) const override {
        return remember(app_, field, [&] { return live_.appField(field); });
    }
    QString engineSiteName() const override {
        if (!siteName_)
            siteName_ = live_.engineSiteName();
        return *siteName_;
    }
    ByteFormat engineByteFormat() const override {
        if (!byteFormat_)
            byteFormat_ = live_.engineByteFormat();
        return *byteFormat_;
    }
    bool engineUsesCategory(int which) const override { return live_.engineUsesCategory(which); }
    QStringList engineCategoryLines(int which) const override {
        std::optional<QStringList>& lines = categories_[which == 2 ? 1 : 0];
        if (!lines)
            lines = live_.engineCategoryLines(which);
        return *lines;
    }
    QString fieldTranslation(Translation translation) const override {
        return remember(translations_, translation, [&] { return live_.fieldTranslation(translation); });
    }
    QString selectedCategoryLabel(int which) const override { return live_.selectedCategoryLabel(which); }
    QString controlText(const QString& objectName) const override { return live_.controlText(objectName); }

private:
    template <typename Key, typename Ask> static QString remember(QHash<Key, QString>& cache, Key key, Ask ask) {
        const auto found = cache.constFind(key);
        if (found != cache.constEnd())
            return *found;
        return *cache.insert(key, ask());
    }

    const ExpanderSource& live_;
    mutable QHash<CompanyField, QString> company_;
    mutable QHash<AppField, QString> app_;
    mutable QHash<Translation, QString> translations_;
    mutable std::optional<QString> siteName_;
    mutable std::optional<ByteFormat> byteFormat_;
    mutable std::optional<QStringList> categories_[2];
};

// Installs the remembering source for one operation; the live one comes back
// also when the operation ends with an exception.
class RememberDuring final {
public:
    RememberDuring(TEngBuild& engines, ExpanderSource* live) : engines_(engines), live_(live) {
        if (live_) {
            remembering_.emplace(*live_);
            engines_.setExpanderSource(&*remembering_);
        }
    }
    ~RememberDuring() {
        if (live_)
            engines_.setExpanderSource(live_);
    }
    RememberDuring(const RememberDuring&) = delete;
    RememberDuring& operator=(const RememberDuring&) = delete;

private:
    TEngBuild& engines_;
    ExpanderSource* live_;
    std::optional<RememberingSource> remembering_;
};

// Calls progress at most every 50 ms.
class Pacer final {
public:
    explicit Pacer(const Progress& progress) : progress_(progress) { timer_.start(); }
    void tick() {
        if (progress_ && timer_.elapsed() >= 50) {
            progress_();
            timer_.restart();
        }
    }

private:
    const Progress& progress_;
    QElapsedTimer timer_;
};

// The file as text; nullopt when it does not exist. A file that exists but
// cannot be read ends the operation.
std::optional<QString> readScript(const QString& path) {
    QByteArray bytes;
    if (platform::files::readFile(path, bytes))
        return platform::text::fromCp1252(bytes);
    if (platform::files::fileExists(path))
        throw platform::FileError::cannotOpen(path);
    return std::nullopt;
}

// The read-only attribute: no write permission for the file's owner. (The
// file is replaced by renaming a new one over it, which the permission of
// the file itself would not stop.)
bool isReadOnly(const QString& path) {
    return !(QFile::permissions(path) & QFileDevice::WriteOwner);
}

// The text as a memo holds it: the file's lines, each followed by CR LF.
QString asMemoText(const QString& fileText) {
    return platform::text::joinLines(platform::text::splitLines(fileText));
}

void writeScript(const QString& path, const QString& text) {
    writeScriptFile(path, platform::text::splitLines(text));
}

} // namespace

void writeScriptFile(const QString& path, const QStringList& lines) {
    if (platform::files::fileExists(path) && isReadOnly(path))
        throw platform::FileError::cannotCreate(path);
    try {
        platform::text::writeLines(path, lines);
    } catch (const platform::FileError&) {
        throw platform::FileError::cannotCreate(path);
    }
}

QString testScriptResult(TEngBuild& engines, const QString& text) {
    const QString expanded = engines.ExpandVariables(text, false);
    if (engines.ExpandFailed)
        return QStringLiteral("Script Error! -> [") + engines.FailedVariable + QLatin1Char(']');
    return expanded;
}

EngineCheck::EngineCheck(TEngBuild& engines, ExpanderSource* live) : engines_(engines), live_(live) {}

QStringList EngineCheck::scriptFiles(const Progress& progress) const {
    Pacer pacer(progress);
    QStringList files;
    QString reason;
    for (const QString& site : engines_.EngineList()) {
        if (!TEngBuild::IsValidSiteName(site, reason))
            continue;
        for (const EngineScript script : ScriptOrder) {
            const QString path = engines_.scriptPath(site, script);
            if (platform::files::fileExists(path))
                files << path;
            pacer.tick();
        }
    }
    return files;
}

bool EngineCheck::CheckScriptFile(const QString& site, const QString& path, ScriptError& error) {
    const std::optional<QString> text = readScript(path);
    if (!text)
        return false;
    // The result is not wanted, only whether it failed.
    engines_.ExpandVariables(*text, false);
    if (!engines_.ExpandFailed)
        return false;
    error = {site, engines_.FailedVariable, path};
    return true;
}

QList<ScriptError> EngineCheck::CheckAllEngines(const Progress& progress,
                                                const std::function<void(const QString& site)>& onSite) {
    RememberDuring remembering(engines_, live_);
    Pacer pacer(progress);
    QList<ScriptError> errors;
    QString reason;
    // A copy: the list must not change under the loop while events run.
    const QStringList sites = engines_.EngineList();
    for (const QString& site : sites) {
        if (!TEngBuild::IsValidSiteName(site, reason))
            continue;
        if (onSite)
            onSite(site);
        for (const EngineScript script : ScriptOrder) {
            ScriptError error;
            if (CheckScriptFile(site, engines_.scriptPath(site, script), error))
                errors.append(error);
            pacer.tick();
        }
    }
    return errors;
}

QString EngineCheck::replaceAll(const QString& text, const QString& from, const QString& to, bool& changed) {
    changed = false;
    if (from.isEmpty())
        return text;
    qsizetype at = text.indexOf(from, 0, Qt::CaseSensitive);
    if (at < 0)
        return text;
    QString result;
    result.reserve(text.size());
    qsizetype done = 0;
    while (at >= 0) {
        result.append(QStringView(text).sliced(done, at - done));
        result.append(to);
        done = at + from.size();
        at = text.indexOf(from, done, Qt::CaseSensitive);
    }
    result.append(QStringView(text).sliced(done));
    changed = true;
    return result;
}

bool EngineCheck::ReplaceInScriptFile(const QString& path, const QString& from, const QString& to) {
    const std::optional<QString> text = readScript(path);
    if (!text)
        return false;
    bool changed = false;
    const QString replaced = replaceAll(asMemoText(*text), from, to, changed);
    if (!changed)
        return false;
    writeScript(path, replaced);
    return true;
}

int EngineCheck::ReplaceInAllScripts(const QString& from, const QString& to, const Progress& progress) {
    if (from.isEmpty())
        return 0;
    Pacer pacer(progress);
    struct Change {
        QString path;
        QString text;
    };
    QList<Change> changes;
    for (const QString& path : scriptFiles(progress)) {
        const std::optional<QString> text = readScript(path);
        pacer.tick();
        if (!text)
            continue;
        bool changed = false;
        QString replaced = replaceAll(asMemoText(*text), from, to, changed);
        if (!changed)
            continue;
        if (isReadOnly(path))
            throw platform::FileError::cannotCreate(path);
        changes.append({path, std::move(replaced)});
    }
    for (const Change& change : changes) {
        writeScript(change.path, change.text);
        pacer.tick();
    }
    return int(changes.size());
}

} // namespace engine_check
