/*
 * Converts between Windows-1252 bytes and QString one byte per character, and splits and joins the
 * line lists of the program's text files. Reading goes readFile, fromCp1252, then splitLines;
 * writing goes joinLines, toCp1252, then writeFileAtomic, so every written line ends in CR LF.
 * Bytes 0x80-0x9F go through HighTable in both directions, and encodeUnit searches it linearly for
 * the way back.
 */
#include "platform/TextFile.h"

#include "platform/FileOps.h"

#include <array>

namespace platform::text {

namespace {

// Bytes 0x80-0x9F of Windows-1252. The five bytes the code page leaves
// undefined map to the C1 control of the same value, so that any byte
// sequence survives a read and a write unchanged.
constexpr std::array<char16_t, 32> HighTable = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

char encodeUnit(char32_t c)
{
    // These code points are the same byte in Windows-1252, so they pass straight through as a
    // cast.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    // Position i of the table is byte 0x80+i; because undefined bytes read as their C1 control,
    // such a control finds its own byte here again.
    for (std::size_t i = 0; i < HighTable.size(); ++i) {
        if (HighTable[i] == c)
            return static_cast<char>(0x80 + i);
    }
    // Any other character has no byte in this code page, e.g. a CJK character becomes '?'.
    return '?';
}

} // namespace

QString fromCp1252(const QByteArray& bytes)
{
    // One byte always gives one UTF-16 unit, so the string is sized up front and filled by index.
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        out[i] = (b >= 0x80 && b <= 0x9F) ? QChar(HighTable[b - 0x80]) : QChar(char16_t(b));
    }
    return text;
}

QByteArray toCp1252(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text[i].unicode();
        // A valid pair is one character and is consumed whole, e.g. "a" followed by an emoji gives
        // "a?"; a lone surrogate also becomes '?'.
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode()))
            ++i;  // one character outside the BMP: one "?"
        bytes.append(encodeUnit(QChar::isSurrogate(u) ? U'?' : u));
    }
    return bytes;
}

QStringList splitLines(const QString& text)
{
    QStringList lines;
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        // CR LF is one break; skipping the LF keeps it from ending an extra empty line.
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // Text after the last break is the last line; when the text ends in a break, start equals n
    // and nothing is added, e.g. "a\r\nb\n" gives ["a","b"].
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

QString joinLines(const QStringList& lines)
{
    QString text;
    qsizetype size = 0;
    for (const QString& line : lines)
        size += line.size() + 2;
    text.reserve(size);
    for (const QString& line : lines) {
        text += line;
        text += QLatin1String("\r\n");
    }
    return text;
}

QStringList splitJoinedLines(const QString& text)
{
    if (text.isEmpty())
        return {};
    QStringList lines = splitLines(text);
    const QChar last = text.back();
    // splitLines drops the empty tail, so it is added back: "a\r\n" gives ["a",""].
    if (last == u'\r' || last == u'\n')
        lines.append(QString());
    return lines;
}

QStringList readLines(const QString& path)
{
    return splitLines(readText(path));
}

QString readText(const QString& path)
{
    QByteArray bytes;
    if (!files::readFile(path, bytes))
        return {};
    return fromCp1252(bytes);
}

bool readLinesIfExists(const QString& path, QStringList& lines)
{
    QByteArray bytes;
    if (!files::readFile(path, bytes)) {
        // Cleared so the caller never keeps lines from an earlier read.
        lines.clear();
        return false;
    }
    lines = splitLines(fromCp1252(bytes));
    return true;
}

bool fileHoldsLines(const QString& path, const QStringList& lines)
{
    QStringList onDisk;
    return readLinesIfExists(path, onDisk) && onDisk == lines;
}

void writeLines(const QString& path, const QStringList& lines)
{
    files::writeFileAtomic(path, toCp1252(joinLines(lines)));
}

void writeText(const QString& path, const QString& text)
{
    files::writeFileAtomic(path, toCp1252(text));
}

} // namespace platform::text
