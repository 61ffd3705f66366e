/*
 * Shows the data update dialog. Its button downloads the archive from the update address into the
 * updates folder, unpacks it there, and copies the files into the sites and catalogue folders.
 * Hidden widgets hold the address, the archive path and a trace of the client's events, and the
 * hidden Button2 runs the unpack step alone. The progress bar is shared: the download sets its
 * range from Content-Length and counts bytes, then each unpacked file resets it to one step per 32
 * KB, while the LCD shows the download percentage.
 */
#include "Tgeteng.h"

#include "DataUpdate.h"
#include "model/Services.h"
#include "model/Workspace.h"
#include "platform/Cursor.h"
#include "platform/FileError.h"
#include "platform/RunHandler.h"
#include "platform/HttpClient.h"
#include "platform/ZipArchiver.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLCDNumber>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

template <typename T> T* named(T* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace

Tgeteng::Tgeteng(Workspace& model, QWidget* parent) : QDialog(parent), model_(model) {
    setObjectName(QStringLiteral("geteng"));
    setWindowTitle(QStringLiteral("Update Data Files"));

    Label4 = named(new QLabel(QStringLiteral("Status:")), "Label4");
    Label4->setMinimumWidth(320);
    bar = named(new QProgressBar, "bar");
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(false);
    percent = named(new QLCDNumber(3), "percent");
    percent->setSegmentStyle(QLCDNumber::Flat);
    percent->setFixedSize(54, 26);
    PercentLbl = named(new QLabel(QStringLiteral("% Complete")), "Label1");
    Button1 = named(new QPushButton(QStringLiteral("Start Update")), "Button1");
    Button1->setDefault(true);

    tURL = named(new QLineEdit(this), "tURL");
    tDiskfile = named(new QLineEdit(this), "tDiskfile");
    lTrack = named(new QListWidget(this), "lTrack");
    Button2 = named(new QPushButton(QStringLiteral("unzip"), this), "Button2");
    // These widgets are never shown, but they still carry the data and the trace that the steps
    // read and write.
    for (QWidget* hidden : std::initializer_list<QWidget*>{tURL, tDiskfile, lTrack, Button2})
        hidden->hide();

    auto* percentRow = new QHBoxLayout;
    percentRow->addWidget(percent);
    percentRow->addWidget(PercentLbl);
    percentRow->addStretch();
    percentRow->addWidget(Button1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label4);
    layout->addWidget(bar);
    layout->addLayout(percentRow);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    HTTP4 = new platform::HttpClient(this);
    HTTP4->setUserAgent(QStringLiteral("PostrixWeb"));
    zip = new platform::ZipArchiver(this);

    connect(Button1, &QPushButton::clicked, this, [this] { platform::runHandler(model_.dialogs(), [this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this, [this] { platform::runHandler(model_.dialogs(), [this] { Button2Click(); }); });
    connect(HTTP4, &platform::HttpClient::connected, this, [this](int, const QString& text) {
        lTrack->addItem(QStringLiteral("Connected: ") + text);
    });
    connect(HTTP4, &platform::HttpClient::disconnected, this, [this](int, const QString& text) {
        lTrack->addItem(QStringLiteral("Disconnected: ") + text);
        // A disconnect ends the running byte line, so the next transfer starts a new trace line.
        blockLine_ = false;
    });
    connect(HTTP4, &platform::HttpClient::header, this, &Tgeteng::HTTP4Header);
    connect(HTTP4, &platform::HttpClient::transfer, this, [this](qint64 bytes, const QByteArray&) {
        HTTP4Transfer(bytes);
    });
    connect(zip, &platform::ZipArchiver::message, this, &Tgeteng::zipMessage);
    connect(zip, &platform::ZipArchiver::fileStarted, this, [this](const QString&, qint64 size) {
        zipFileStarted(size);
    });
    connect(zip, &platform::ZipArchiver::fileProgress, this, &Tgeteng::zipFileProgress);
    connect(zip, &platform::ZipArchiver::batchFinished, this, &Tgeteng::zipBatchFinished);

    setPercent(0);
    // FormCreate runs inside the constructor, so a throw from it stops construction.
    FormCreate();
}

Tgeteng::~Tgeteng() = default;

void Tgeteng::FormCreate() {
    UpdateDone = false;
    const QString updates = model_.GWide.UpdatesDir;
    // The updates folder is emptied each time the dialog opens, so files left from an earlier run
    // cannot be copied as part of this one.
    online::emptyFolder(updates);
    tURL->setText(Services::load(model_.programDir()).UpdateUrl);
    tDiskfile->setText(updates + online::ArchiveName);
    HTTP4->setProxyPort(settings_file::strictPort(model_.Settings.PORT));
    HTTP4->setProxyHost(model_.Settings.PROXY);
}

void Tgeteng::Button1Click() {
    platform::BusyCursor busy;
    Button1->setEnabled(false);
    // The guard re-enables Button1 on every exit, including the early return and the throw below.
    struct Enable {
        QPushButton* button;
        ~Enable() { button->setEnabled(true); }
    } enableAgain{Button1};

    // The largest qint32 stands for an unknown size until a Content-Length header replaces it.
    ExpectedSize = 2147483647;
    HTTP4->setUrl(tURL->text());
    HTTP4->setLocalFile(tDiskfile->text());
    setStatus(QStringLiteral("Connecting to Vantorel Server"));
    if (!HTTP4->get()) {
        // A download ended by reject() stops here with no error, since the user asked for it.
        if (stopped_)
            return;
        // A 404 page, a refused connection or an answer cut short is not an
        // update: nothing was stored, nothing is copied.
        throw platform::FileError(QStringLiteral("The data files could not be downloaded: %1").arg(HTTP4->errorText()));
    }
    bar->setValue(0);
    setStatus(QStringLiteral("Unzipping Data Files..."));
    Button2Click();
}

void Tgeteng::Button2Click() {
    const QString updates = model_.GWide.UpdatesDir;
    const QString archive = updates + online::ArchiveName;
    // Without the archive, this step does nothing and the dialog stays open.
    if (!QFileInfo::exists(archive))
        return;

    // The limits are set before each extraction, so they also hold when the hidden unzip button
    // runs this step alone.
    zip->setLimits(online::MaxUnpackedBytes, online::MaxUnpackedFiles);
    const platform::ZipResult unpacked = zip->extractAll(archive, updates);
    if (!unpacked) {
        // A broken or hostile archive installs nothing: the engines stay as
        // they were and the user can try again.
        online::emptyFolder(updates);
        setStatus(QStringLiteral("Status:"));
        model_.dialogs().errorMessage(QStringLiteral("Error Msg from DLL: ") + unpacked.message);
        return;
    }

    setStatus(QStringLiteral("Copy Data Files..."));
    online::copyUnpackedFiles({updates, model_.GWide.SitesDir, model_.GWide.CatDir},
                              [this](const QString& text) { setStatus(text); });
    setStatus(QStringLiteral("Deleting Archive..."));
    setStatus(QStringLiteral("Data Update Complete"));
    UpdateDone = true;
    model_.dialogs().message(QStringLiteral("Data File Update Complete"));
    accept();
}

void Tgeteng::reject() {
    // Closing the dialog stops a download in progress; the update is then
    // not done and nothing is copied.
    if (HTTP4->action() != platform::HttpClient::Action::Idle) {
        stopped_ = true;
        HTTP4->idle();
    }
    QDialog::reject();
}

void Tgeteng::HTTP4Header(const QString& field, const QString& value) {
    lTrack->addItem(QStringLiteral("Header: ") + field + QLatin1Char(':') + value);
    blockLine_ = false;
    // For example, "Content-Length: 5000000" sets ExpectedSize and the bar maximum to 5000000. A
    // size past the qint32 range is cut to 2147483647, and a zero size gives a maximum of 1 so the
    // bar range is never empty.
    if (field.toUpper() == QLatin1String("CONTENT-LENGTH")) {
        bool ok = false;
        const qint64 size = value.trimmed().toLongLong(&ok);
        if (ok && size >= 0) {
            ExpectedSize = static_cast<qint32>(qMin<qint64>(size, 2147483647));
            bar->setMaximum(qMax(ExpectedSize, 1));
        }
    }
}

void Tgeteng::HTTP4Transfer(qint64 bytes) {
    // The byte count is one running line of the trace, after the headers.
    const QString line = QString::number(bytes) + QStringLiteral(" bytes written");
    // The last line is replaced only while blockLine_ is set; after a header or a disconnect, a
    // new line is added.
    if (blockLine_ && lTrack->count() > 0)
        lTrack->item(lTrack->count() - 1)->setText(line);
    else
        lTrack->addItem(line);
    blockLine_ = true;
    bar->setValue(static_cast<int>(qMin<qint64>(bytes, bar->maximum())));
    // With 2,500,000 of 5,000,000 bytes received, this shows "Received 2441K of 4882K" and the LCD
    // shows 50.
    setStatus(QStringLiteral("Received %1K of %2K").arg(bytes / 1024).arg(ExpectedSize / 1024));
    // The floor of 1 keeps the division defined, and the cap of 999 fits the three digits of the
    // LCD.
    const qint64 expected = qMax<qint64>(ExpectedSize, 1);
    setPercent(static_cast<int>(qMin<qint64>(bytes * 100 / expected, 999)));
    Label4->repaint();
}

void Tgeteng::setStatus(const QString& text) {
    Label4->setText(text);
    emit statusChanged(text);
}

void Tgeteng::setPercent(int value) {
    // Zero shows a blank LCD rather than "0", so no percentage appears before the first bytes
    // arrive.
    if (value == 0)
        percent->display(QString());
    else
        percent->display(value);
}

void Tgeteng::zipMessage(int code, const QString& text) {
    setStatus(text);
    // Each archiver message advances the bar one step, capped at its maximum.
    bar->setValue(qMin(bar->value() + 1, bar->maximum()));
    // Entries that cannot be file names are left out; the trace says which.
    if (code == platform::ZipArchiver::EntrySkipped)
        lTrack->addItem(text);
}

void Tgeteng::zipFileStarted(qint64 size) {
    // One step per 32 KB of the file: a 1,000,000-byte file gives the range 1 to 30, and any file
    // under 32 KB gets a one-step range.
    bar->setRange(1, static_cast<int>(std::clamp<qint64>(size / 32768, 1, 2147483647)));
    bar->setValue(1);
    if (size < 32768)
        bar->setValue(qMin(bar->value() + 1, bar->maximum()));
}

// The bar stops at its maximum, even when the archiver reports more steps than the file size
// promised.
void Tgeteng::zipFileProgress() {
    if (bar->value() < bar->maximum())
        bar->setValue(bar->value() + 1);
}

void Tgeteng::zipBatchFinished() { bar->setRange(1, 10); }
