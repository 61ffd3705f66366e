#pragma once

#include <QString>

class QPlainTextEdit;

namespace platform {

// A memo's text as it stands, lines ended by "\n". Not toPlainText(), which
// turns a non-breaking space into a blank: what the user typed is what is
// saved, sent and expanded.
QString memoText(const QPlainTextEdit& memo);

} // namespace platform
