/*
 * Reads the text a child widget shows, found by object name anywhere under root. It handles line
 * edits, combo boxes and both kinds of multi-line edit.
 */
#include "ControlText.h"

#include "platform/MemoText.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

QString controlText(const QWidget& root, const char* objectName)
{
    return controlText(root, QLatin1String(objectName));
}

QString controlText(const QWidget& root, const QString& objectName)
{
    // An unknown name or any other widget type falls through the casts to an empty string.
    QWidget* widget = root.findChild<QWidget*>(objectName);
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        return edit->text();
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        return combo->currentText();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(widget))
        return platform::memoText(*memo);
    if (auto* memo = qobject_cast<QTextEdit*>(widget))
        return memo->toPlainText();
    return {};
}
