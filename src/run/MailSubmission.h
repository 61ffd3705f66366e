#pragma once

#include "MailSetup.h"
#include "platform/MailMessage.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

class RunHost;
class TEngBuild;

// What the e-mail path reads of the pages and settings for one message.
struct MailInputs {
    bool isNew = true;
    bool isCopy = false; // the copy to the company contact
    QString site;        // the engine's site name
    QString rowSite;     // the row's Site cell, named in the copy's subject
    QString contact;     // the company contact's address
    QString application; // the files the engine may attach
    QString gif;
    QString ico;
    QString screenshot;
    QString other;
    MailSetup setup;
    QDateTime date;
    QString productHomePage; // named in the footer of a site's message
    QString programDir;      // its set-up file chooses charset and encoding
};

// One e-mail submission of the current engine, worked out without sending:
// the run sends exactly this message, and the submission preview shows it.
struct MailSubmission {
    bool ready = false;   // false: nothing is sent, for the reasons in logLines
    QStringList logLines; // what the run logs when nothing is sent
    platform::MailMessage message;
    // The subject or body used as written because it failed to expand.
    QString failedVariable;
    bool expandFailed = false;
};
MailSubmission planMailSubmission(TEngBuild& engines, const MailInputs& in);
// The inputs as the run's host shows them now, for the grid's row.
MailInputs mailInputs(RunHost& host, const MailSetup& setup, bool isNew, int row, bool isCopy);

// The message of the set-up file ("postrix.ini" in programDir): sender,
// charset and encoding.
platform::MailMessage messageFromSetupFile(const QString& programDir);
