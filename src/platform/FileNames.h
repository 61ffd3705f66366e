#pragma once

#include <QString>

// Names that become file names: companies, applications, sites and the
// 8-character name of the zip upload.
namespace platform::files {

// What a name becomes part of: a company, an application or a site name, or
// an application's 8-character name (the zip "8CHAR.zip").
enum class NameKind { Company, Application, Site, ShortName };

// The one rule for names that become file names, for names typed and names
// read from files alike: why the name cannot be used, as a sentence for the
// user; empty when it can. Refused: "/" or "\", a control character, "." or
// "..", a character that Windows-1252 (the list files) cannot hold, "±" in a
// site name (the selection file's field separator), and a name whose longest
// file name, or the temporary name writeFileAtomic writes first, would be
// longer than MaxFileNameBytes. An empty name is not judged here.
QString invalidNameReason(const QString& name, NameKind kind);

// The longest file name, in bytes of UTF-8, that the file system takes.
inline constexpr int MaxFileNameBytes = 255;

// The rule above without the parts that depend on the kind of name (the
// separator and the length).
QString invalidFileNameReason(const QString& name);

} // namespace platform::files
