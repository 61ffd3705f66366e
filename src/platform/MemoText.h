#pragma once

#include <QString>
#include <QStringList>

class QPlainTextEdit;

namespace platform {

// A memo's text as it stands, lines ended by "\n". Not toPlainText(), which
// turns a non-breaking space into a blank: what the user typed is what is
// saved, sent and expanded.
QString memoText(const QPlainTextEdit& memo);
// The memo's lines as typed: none for an empty memo, and a last empty line is
// a line too, so that a file ending in an empty line keeps it.
QStringList memoLines(const QPlainTextEdit& memo);

} // namespace platform
