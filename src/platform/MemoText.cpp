#include "MemoText.h"

#include <QPlainTextEdit>
#include <QTextDocument>

namespace platform {

QString memoText(const QPlainTextEdit& memo) {
    QString text = memo.document()->toRawText();
    // The document keeps paragraph and line separators (and frame markers)
    // where the text had line breaks.
    for (QChar& c : text)
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator || c == QChar(0xFDD0) || c == QChar(0xFDD1))
            c = u'\n';
    return text;
}

QStringList memoLines(const QPlainTextEdit& memo) {
    const QString text = memoText(memo);
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

} // namespace platform
