#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// A PAD file as a small element tree: reading it leniently where published
// files commonly go wrong, within bounds, and writing it back.
namespace pad {

struct Element {
    QString name;
    QString text; // the element's own character data (leaf fields)
    QList<Element> children;

    const Element* child(const QString& name) const; // exact name first, then ignoring case
    Element* child(const QString& name);
    Element& ensureChild(const QString& name);
};

// Files larger than this are refused before anything is parsed: a real PAD
// file has a few kilobytes (the longest field, EULA, holds 20,000 characters).
constexpr qint64 MaxFileBytes = 2 * 1024 * 1024;
// PAD nests four levels below its root; extensions add a few more.
constexpr int MaxDepth = 32;
// A PAD file has a few hundred elements; every lookup by name scans its siblings.
constexpr int MaxElements = 10000;

struct ReadResult {
    bool ok = false;
    QString error;       // why the file could not be read (names the line when the XML is broken)
    Element root;        // XML_DIZ_INFO
    QStringList lenient; // the faults read leniently (bare "&", undeclared Windows-1252)
};

ReadResult readPad(const QByteArray& bytes);
// Reads only the named file; a missing, unreadable or too large file is an error.
ReadResult readPadFile(const QString& path);

// UTF-8 without a BOM, one element per line, "&" and "<" escaped.
QByteArray writePad(const Element& root);

// The text of the element at a "/"-separated path below the root; empty when missing.
QString valueAt(const Element& root, const QString& path);
const Element* elementAt(const Element& root, const QString& path);
// Sets the text at the path, creating the elements on the way.
void setValueAt(Element& root, const QString& path, const QString& value);

} // namespace pad
