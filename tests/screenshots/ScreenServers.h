#pragma once

#include <QString>
#include <QStringList>

class QProcess;

// Starts a test server of tests/servers/ on 127.0.0.1 for the screenshot
// tool; its port, or 0 when it did not come up.
int startServer(QProcess& server, const QString& script, const QStringList& args);
