/*
 * Reads a PAD file's bytes into an Element tree and writes such a tree back as XML. readPad picks
 * a decoding from the byte order mark and the declared encoding, blanks the declaration out of the
 * decoded text and escapes bare ampersands. It then streams the XML, keeping a stack of pointers
 * to the open elements, and refuses a DTD, entity references, a foreign root, or too many or too
 * deeply nested elements. Each lenient repair is returned as a note beside the tree. The path
 * helpers walk the tree by "/"-separated names through Element::child, so a name spelt in another
 * case is found as well.
 */
#include "PadDocument.h"

#include "platform/FileOps.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace pad {

namespace {

// The only root name readPad accepts, compared exactly, and the name it gives the result's root.
const QString RootName = QStringLiteral("XML_DIZ_INFO");

// Builds a ReadResult with ok left false and only the message set, so every early return carries
// an empty tree and no lenient notes.
ReadResult failure(const QString& error) {
    ReadResult result;
    result.error = error;
    return result;
}

// The XML declaration at the start, if any: where it ends and what encoding it names.
struct Declaration {
    // Both -1 means no declaration was found; otherwise end is one past the closing "?>".
    qsizetype begin = -1, end = -1;
    QString encoding;
};

// Looks only at the start of the bytes: leading spaces, tabs and line ends are skipped, and a
// "<?xml" found anywhere later is ignored. A declaration without "?>" counts as none.
Declaration findDeclaration(const QByteArray& bytes) {
    Declaration declaration;
    qsizetype at = 0;
    while (at < bytes.size() && (bytes[at] == ' ' || bytes[at] == '\t' || bytes[at] == '\r' || bytes[at] == '\n'))
        ++at;
    if (!bytes.mid(at, 5).startsWith("<?xml"))
        return declaration;
    const qsizetype close = bytes.indexOf("?>", at);
    if (close < 0)
        return declaration;
    declaration.begin = at;
    declaration.end = close + 2;
    // Takes the quoted value after "encoding", with either kind of quote, from the declaration
    // read as Latin-1; encoding=" Windows-1252 " gives "windows-1252" after trimming and
    // lowercasing. Static, so the pattern is compiled once.
    static const QRegularExpression encoding(QStringLiteral("encoding\\s*=\\s*[\"']([^\"']*)[\"']"));
    const auto match = encoding.match(QString::fromLatin1(bytes.mid(at, close - at)));
    if (match.hasMatch())
        declaration.encoding = match.captured(1).trimmed().toLower();
    return declaration;
}

// Decodes the whole array in one stateless call; hasError reports any byte sequence that is not
// valid UTF-8, which lets the caller fall back to Windows-1252.
bool decodeUtf8(const QByteArray& bytes, QString& text) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    text = decoder(bytes);
    return !decoder.hasError();
}

QString decodeCp1252(const QByteArray& bytes) {
    // The codec is looked up by name and may be missing from a given Qt build; Latin-1 is then
    // used, which maps every byte to a character, so this never fails.
    QStringDecoder decoder("windows-1252");
    if (decoder.isValid())
        return decoder(bytes);
    return QString::fromLatin1(bytes);
}

// Whether the "&" at `at` starts a character or entity reference ("&#38;",
// "&#x26;", "&amp;"). A plain scan: a regular expression matched at each
// "&" of a large file takes minutes.
bool startsReference(const QString& text, qsizetype at) {
    // Examines at most 63 characters after the "&", so each call is bounded however long the text.
    // "&amp;" and "&#x26;" give true; "& P", "&#;" (no digits) and "&1;" (a name cannot start with
    // a digit) give false.
    qsizetype i = at + 1;
    const qsizetype end = std::min(text.size(), at + 64);
    auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    auto isHex = [&](QChar c) { return isDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); };
    auto isNameStart = [](QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_'; };
    qsizetype first = i;
    if (i < end && text[i] == u'#') {
        // Only a lowercase "x" marks a hexadecimal reference.
        const bool hex = i + 1 < end && text[i + 1] == u'x';
        i += hex ? 2 : 1;
        first = i;
        while (i < end && (hex ? isHex(text[i]) : isDigit(text[i])))
            ++i;
    } else if (i < end && isNameStart(text[i])) {
        while (i < end && (isNameStart(text[i]) || isDigit(text[i]) || text[i] == u'.' || text[i] == u'-'))
            ++i;
    }
    // i > first requires at least one digit or name character, and the ";" must come before the
    // window ends.
    return i > first && i < end && text[i] == u';';
}

// A "&" that starts no character or entity reference becomes "&amp;": published
// files often carry "Security & Privacy" unescaped. Comments and CDATA stay as
// they are. Returns how many were mended.
int escapeBareAmpersands(QString& text) {
    // Builds a new string rather than editing in place, since each mended "&" makes the text four
    // characters longer.
    QString out;
    out.reserve(text.size());
    int mended = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c == u'<' && QStringView(text).mid(i, 4) == u"<!--") {
            const qsizetype end = text.indexOf(QStringLiteral("-->"), i + 4);
            // An unterminated comment runs to the end of the text and is copied unchanged, so
            // nothing after it is mended.
            const qsizetype stop = end < 0 ? text.size() : end + 3;
            out += QStringView(text).mid(i, stop - i);
            i = stop;
        } else if (c == u'<' && QStringView(text).mid(i, 9) == u"<![CDATA[") {
            const qsizetype end = text.indexOf(QStringLiteral("]]>"), i + 9);
            const qsizetype stop = end < 0 ? text.size() : end + 3;
            out += QStringView(text).mid(i, stop - i);
            i = stop;
        } else if (c == u'&' && !startsReference(text, i)) {
            out += QStringLiteral("&amp;");
            ++mended;
            ++i;
        } else {
            out += c;
            ++i;
        }
    }
    // Example: "Security & Privacy &amp; More" becomes "Security &amp; Privacy &amp; More" and 1
    // is returned.
    text = out;
    return mended;
}

// A leaf (no children) is written as a text element with its text; an element with children is
// written as a start tag, its children in order and an end tag, so any text of its own is not
// written.
void writeElement(QXmlStreamWriter& xml, const Element& element) {
    if (element.children.isEmpty()) {
        // Control characters other than tab and line feed are not allowed in XML 1.0.
        QString text = element.text;
        // Line ends are made LF before the filter below, so a lone CR survives as a line break
        // instead of being removed with the other control characters.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        text.removeIf([](QChar c) { return c.unicode() < 0x20 && c != u'\n' && c != u'\t'; });
        xml.writeTextElement(element.name, text);
        return;
    }
    xml.writeStartElement(element.name);
    for (const Element& child : element.children)
        writeElement(xml, child);
    xml.writeEndElement();
}

} // namespace

// Returns the first child with exactly this name; only when none has it, the first that matches
// ignoring case, so an exact spelling wins over an earlier sibling spelt differently.
const Element* Element::child(const QString& wanted) const {
    for (const Element& c : children)
        if (c.name == wanted)
            return &c;
    // Site documents spell some names differently ("Company_Website_URL").
    for (const Element& c : children)
        if (c.name.compare(wanted, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

Element* Element::child(const QString& wanted) {
    // Searches through the const overload, then turns the found pointer back into an index by its
    // distance from the start of the list.
    const Element* found = std::as_const(*this).child(wanted);
    if (!found)
        return nullptr;
    // Through the non-const list, which detaches it: a pointer into a list
    // still shared would change every copy of the document.
    return &children[found - std::as_const(children).data()];
}

// A missing child is appended after the others with the spelling asked for; the returned reference
// stays valid only until this child list changes again.
Element& Element::ensureChild(const QString& wanted) {
    if (Element* found = child(wanted))
        return *found;
    children.append(Element{wanted, {}, {}});
    return children.last();
}

// Steps in order: size limit, byte order mark, encoding, blanking the declaration, mending
// ampersands, then the XML parse.
ReadResult readPad(const QByteArray& input) {
    if (input.size() > MaxFileBytes)
        return failure(QStringLiteral("The file is too large for a PAD file (%1 bytes, at most %2).")
                           .arg(input.size())
                           .arg(MaxFileBytes));
    QByteArray bytes = input;
    // A UTF-8 byte order mark is dropped, so the declaration check sees "<?xml" at the start.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return failure(QStringLiteral("The file is in UTF-16, which PAD files are not written in."));

    QStringList lenient;
    const Declaration declaration = findDeclaration(bytes);
    const QString& encoding = declaration.encoding;
    QString text;
    // A file without a declared encoding is read as UTF-8 first and falls back to Windows-1252
    // with a note when its bytes are not valid UTF-8.
    if (encoding.isEmpty() || encoding == u"utf-8" || encoding == u"utf8") {
        if (!decodeUtf8(bytes, text)) {
            text = decodeCp1252(bytes);
            lenient << (encoding.isEmpty()
                            ? QStringLiteral("The file has no encoding declaration and is not UTF-8: it was read as "
                                             "Windows-1252.")
                            : QStringLiteral("The file claims UTF-8 but holds other bytes: it was read as "
                                             "Windows-1252."));
        }
    } else if (encoding == u"windows-1252" || encoding == u"cp1252" || encoding == u"us-ascii" ||
               encoding == u"ascii") {
        // ASCII declarations are read as Windows-1252, which decodes ASCII bytes the same and
        // still accepts stray high bytes.
        text = decodeCp1252(bytes);
    } else if (encoding == u"iso-8859-1" || encoding == u"iso8859-1" || encoding == u"latin1" ||
               encoding == u"latin-1" || encoding == u"iso_8859-1") {
        text = QString::fromLatin1(bytes);
    } else {
        // Any other declared encoding stops the read rather than being guessed.
        return failure(QStringLiteral("The file declares the encoding \"%1\", which cannot be read.").arg(encoding));
    }
    if (declaration.begin >= 0) {
        // The text is decoded already: the declaration goes, its line ends stay
        // so that error lines still match the file.
        const QString removed = QString::fromLatin1(bytes.mid(declaration.begin, declaration.end - declaration.begin));
        // Every character but CR and LF becomes a space, so the replacement has the same length
        // and later text on the same line keeps its column too.
        QString blank = removed;
        for (QChar& c : blank)
            if (c != u'\n' && c != u'\r')
                c = u' ';
        // The Latin-1 reading of the declaration is searched for in the decoded text; if it is not
        // found, the text is parsed with the declaration still in it.
        const qsizetype at = text.indexOf(removed);
        if (at >= 0)
            text.replace(at, removed.size(), blank);
    }
    // Runs on decoded characters after the declaration is blanked; a note is added only when
    // something was mended.
    if (const int mended = escapeBareAmpersands(text); mended > 0)
        lenient
            << QStringLiteral("%1 bare \"&\" in the text (as in \"Security & Privacy\") read as \"&\".").arg(mended);

    ReadResult result;
    QXmlStreamReader xml(text);
    // Stack of the open elements, innermost last. Only the innermost element's child list ever
    // grows, and its earlier children are already closed, so the pointers held for the outer
    // elements stay valid.
    QList<Element*> open;
    bool rootSeen = false;
    int elements = 0;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
            // PAD has no document type; a DTD only serves entity tricks here.
            return failure(QStringLiteral("Line %1: the file holds a document type declaration (<!DOCTYPE>), which "
                                          "a PAD file never has; it was not read.")
                               .arg(xml.lineNumber()));
        case QXmlStreamReader::EntityReference:
            return failure(
                QStringLiteral("Line %1: the entity \"%2\" is not allowed.").arg(xml.lineNumber()).arg(xml.name()));
        case QXmlStreamReader::StartElement:
            // The count includes the root, so the parse stops at the start tag after the
            // MaxElements-th.
            if (++elements > MaxElements)
                return failure(QStringLiteral("Line %1: the file holds more than %2 elements, which a PAD file never "
                                              "does.")
                                   .arg(xml.lineNumber())
                                   .arg(MaxElements));
            // An empty stack means this start tag is the root, and its name must match exactly.
            if (open.isEmpty()) {
                if (xml.name() != RootName)
                    return failure(QStringLiteral("The file is not a PAD file: its root element is <%1>, not <%2>.")
                                       .arg(xml.name(), RootName));
                rootSeen = true;
                result.root.name = RootName;
                open.append(&result.root);
            } else {
                // open.size() counts the root too: with MaxDepth 32, a start tag arriving while 32
                // elements are open is refused.
                if (open.size() >= MaxDepth)
                    return failure(QStringLiteral("Line %1: the elements are nested deeper than %2 levels, which a "
                                                  "PAD file never is.")
                                       .arg(xml.lineNumber())
                                       .arg(MaxDepth));
                Element* parent = open.last();
                parent->children.append(Element{xml.name().toString(), {}, {}});
                // The new child becomes the innermost open element, so its text and children go to
                // it.
                open.append(&parent->children.last());
            }
            break;
        // Text is appended to the innermost open element, including the whitespace between a
        // parent's children; valueAt ignores the text of elements that have children, so that
        // whitespace is never read as a value.
        case QXmlStreamReader::Characters:
            if (!open.isEmpty())
                open.last()->text += xml.text();
            break;
        case QXmlStreamReader::EndElement:
            open.removeLast();
            break;
        default:
            break;
        }
    }
    // The reader stops at the first error; line numbers match the file because blanking the
    // declaration kept its line ends.
    if (xml.hasError())
        return failure(QStringLiteral("The file is not well-formed XML: line %1, column %2: %3")
                           .arg(xml.lineNumber())
                           .arg(xml.columnNumber())
                           .arg(xml.errorString()));
    // Reached when the parse ended without an error but no root start tag was seen.
    if (!rootSeen)
        return failure(QStringLiteral("The file holds no PAD data (no <%1> element).").arg(RootName));
    result.ok = true;
    // The lenient notes are returned only with a successful read; a failure carries only the
    // error.
    result.lenient = lenient;
    return result;
}

ReadResult readPadFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failure(QStringLiteral("Cannot open file %1").arg(path));
    // The reported size is checked before anything is read.
    if (file.size() > MaxFileBytes)
        return failure(QStringLiteral("The file is too large for a PAD file (%1 bytes, at most %2).")
                           .arg(file.size())
                           .arg(MaxFileBytes));
    // Read one byte more than allowed: a file that grows or lies about its size is caught too.
    return readPad(file.read(MaxFileBytes + 1));
}

// QXmlStreamWriter escapes the text it writes, so "&" and "<" in values come out as references.
QByteArray writePad(const Element& root) {
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    // Writes the declaration with version 1.0; auto-formatting puts each element on its own line,
    // indented two spaces per level.
    xml.writeStartDocument(QStringLiteral("1.0"));
    writeElement(xml, root);
    xml.writeEndDocument();
    return bytes;
}

// Each "/"-separated name is looked up with Element::child, so each step takes the exact spelling
// first and then any case; the first missing step gives nullptr.
const Element* elementAt(const Element& root, const QString& path) {
    const Element* at = &root;
    for (const QString& part : path.split(QLatin1Char('/'))) {
        at = at->child(part);
        if (!at)
            return nullptr;
    }
    return at;
}

// An element that has children counts as having no value, so a branch never returns its
// whitespace.
QString valueAt(const Element& root, const QString& path) {
    const Element* element = elementAt(root, path);
    return element && element->children.isEmpty() ? element->text : QString();
}

// Creates every missing element on the path, while existing ones keep their spelling. Setting a
// value clears the children, so a path naming a branch turns it into a leaf; on an empty root,
// "A/B" with "x" gives A holding a leaf B with text "x".
void setValueAt(Element& root, const QString& path, const QString& value) {
    Element* at = &root;
    for (const QString& part : path.split(QLatin1Char('/')))
        at = &at->ensureChild(part);
    at->text = value;
    at->children.clear();
}

} // namespace pad
