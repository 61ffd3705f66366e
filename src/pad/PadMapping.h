#pragma once

#include "PadDocument.h"

#include <QMap>
#include <QString>
#include <QStringList>

// Between a PAD document and the values of the Company Info and App Info
// pages, by profile key ("CONAME", "VERSION", ...). Plain values in, plain
// values out: the pages fill and read their own fields.
namespace pad {

struct ProfileValues {
    QMap<QString, QString> company; // section "COMPANY" keys
    QMap<QString, QString> app;     // section "APPINFO" keys, "NAME" included
    QString longDesc;               // memo lines joined by "\n"
    QString notes;
    QString specReq;
};

struct ImportResult {
    // The keys the file sets (an empty value empties the field); keys the
    // file has nothing for are absent and the page keeps what it shows.
    ProfileValues values;
    bool hasNotes = false;   // values.notes is set (it fills only an empty memo)
    bool hasSpecReq = false; // values.specReq is set
    QStringList notes;       // for the summary: cuts, choices that did not map, "%", "$", leniency
    QStringList unused;      // PAD fields with a value no profile field takes (kept in the side file)
};

// Maps a read document to the pages' values, applying the pages' limits and
// key filters.
ImportResult importProfiles(const Element& root);

struct ExportResult {
    Element document;
    QStringList missing;    // fields PAD requires that are empty
    QStringList violations; // "Field: what is wrong"
};

// kept: the application's side file (the last imported or exported document),
// which the export starts from; archiveSize: the size of the archive PATH
// names, -1 when there is none.
ExportResult exportProfiles(const ProfileValues& values, const Element* kept, qint64 archiveSize);

// Each field checked against its PAD limit or list: "Field: what is wrong".
QStringList validate(const Element& root);
// The fields that download sites require and that are empty.
QStringList missingRequired(const Element& root);

// Country: two-letter identifier <-> English name; unknown texts stay as they are.
QString countryName(const QString& code);
QString countryCode(const QString& name);

// The element that keeps the profile fields PAD has no element for.
inline const QString ExtensionName = QStringLiteral("Postrix");

} // namespace pad
