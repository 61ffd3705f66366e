/*
 * Records each dialog call in order as a Call and answers questions and file choosers from the
 * queues a test fills. record marks whether a beep came just before the call, clears that mark and
 * then runs onCall. clear resets the calls, the printed lines, the beep count and the pending
 * beep, but not the queues or callbacks.
 */
#include "ScriptedDialogs.h"

#include "FileError.h"

#include <QDialog>

namespace platform {

namespace {
ScriptedDialogs::Call makeCall(const QString& kind, const QString& text = {}, const QString& title = {},
                               const QString& instruction = {})
{
    ScriptedDialogs::Call call;
    call.kind = kind;
    call.text = text;
    call.title = title;
    call.instruction = instruction;
    return call;
}
} // namespace

void ScriptedDialogs::record(Call call)
{
    // beep only sets the flag; the next recorded call takes it. After beep, message, message, only
    // the first message has beepBefore.
    call.beepBefore = pendingBeep_;
    pendingBeep_ = false;
    calls.append(call);
    if (onCall)
        onCall(calls.last());
}

void ScriptedDialogs::message(const QString& text) { record(makeCall(QStringLiteral("message"), text)); }

void ScriptedDialogs::errorMessage(const QString& text) { record(makeCall(QStringLiteral("errorMessage"), text)); }

Dialogs::Answer ScriptedDialogs::yesNo(const QString& text)
{
    record(makeCall(QStringLiteral("yesNo"), text));
    // An empty queue answers No here too, never Cancel.
    return answers.isEmpty() ? Answer::No : answers.dequeue();
}

Dialogs::Answer ScriptedDialogs::yesNoCancel(const QString& text)
{
    record(makeCall(QStringLiteral("yesNoCancel"), text));
    return answers.isEmpty() ? Answer::No : answers.dequeue();
}

void ScriptedDialogs::errorDialog(const QString& title, const QString& message, const QString& instruction)
{
    // The error form plays the beep itself.
    pendingBeep_ = true;
    ++beeps;
    record(makeCall(QStringLiteral("error"), message, title, instruction));
}

void ScriptedDialogs::exceptionBox(const QString& text) { record(makeCall(QStringLiteral("exception"), text)); }

QString ScriptedDialogs::openFile(const QString& title, const QString& filter, const QString& defaultExtension)
{
    // The fields are reused: text holds the default extension and instruction holds the filter.
    record(makeCall(QStringLiteral("openFile"), defaultExtension, title, filter));
    return files.isEmpty() ? QString() : files.dequeue();
}

QString ScriptedDialogs::saveFile(const QString& title, const QString& filter, const QString&,
                                  const QString& suggestedName)
{
    record(makeCall(QStringLiteral("saveFile"), suggestedName, title, filter));
    return files.isEmpty() ? QString() : files.dequeue();
}

bool ScriptedDialogs::printLines(const QString& title, const QStringList& lines)
{
    record(makeCall(QStringLiteral("print"), lines.join(QLatin1Char('\n')), title));
    // The call is recorded either way; printed gathers lines only when the print is accepted.
    if (printAccepted)
        printed += lines;
    return printAccepted;
}

int ScriptedDialogs::runModal(QDialog& form)
{
    record(makeCall(QStringLiteral("modal"), form.objectName(), form.windowTitle()));
    // Without a callback there is no modal loop: the form is simply rejected.
    if (!onModal)
        return QDialog::Rejected;
    return onModal(form);
}

void ScriptedDialogs::openUrl(const QString& url)
{
    record(makeCall(QStringLiteral("openUrl"), url));
    // The call is recorded before the throw, so a test still sees the URL when the browser fails.
    if (browserFails)
        throw FileError(QStringLiteral("Couldn't launch default browser"));
}

QStringList ScriptedDialogs::kinds() const
{
    QStringList result;
    for (const Call& c : calls)
        result << c.kind;
    return result;
}

QStringList ScriptedDialogs::texts() const
{
    QStringList result;
    for (const Call& c : calls)
        result << c.text;
    return result;
}

void ScriptedDialogs::clear()
{
    calls.clear();
    printed.clear();
    beeps = 0;
    pendingBeep_ = false;
}

} // namespace platform

// Recorded as a call of its own; unlike beep it neither sets pendingBeep_ nor counts in beeps.
void platform::ScriptedDialogs::defaultBeep() { record(makeCall(QStringLiteral("defaultBeep"))); }
