/*
 * A modal two-level browser over the reports folder. The list first shows the application folders;
 * GoBtnClick on one swaps in its run folders and sets atRunLevel_ and selectedApp_. GoBtnClick on
 * a run opens its MainReport.htm and closes the dialog. UpBtnClick returns to the application
 * level. DeleteBtnClick removes either one run folder or a whole application folder, deleting
 * symbolic links themselves and never what they point to. Every listing goes through listFolder,
 * which replaces the list's contents.
 */
#include "TReportsListFrm.h"

#include "TReportsFrm.h"
#include "platform/Dialogs.h"
#include "platform/FileError.h"
#include "platform/FileOps.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Shown by both ShowReports and GoBtnClick when a level has nothing to list.
const QString NoReportsText = QStringLiteral("No Reports Found");

} // namespace

// The widgets are built before FormCreate, because FormCreate fills RepListBox and sets NoReports
// before any show.
TReportsListFrm::TReportsListFrm(QString reportsDir, platform::Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), reportsDir_(std::move(reportsDir)), dialogs_(dialogs) {
    setObjectName(QStringLiteral("TReportsListFrm"));
    setWindowTitle(QStringLiteral("Submission Reports"));

    RepListBox = new QListWidget(this);
    RepListBox->setObjectName(QStringLiteral("RepListBox"));
    RepListBox->setSelectionMode(QAbstractItemView::SingleSelection);

    const auto makeButton = [this](const char* name, const char* caption) {
        auto* button = new QPushButton(QString::fromLatin1(caption), this);
        button->setObjectName(QString::fromLatin1(name));
        // With auto-default off on every button and GoBtn set as the default, Enter always
        // triggers Go.
        button->setAutoDefault(false);
        return button;
    };
    GoBtn = makeButton("GoBtn", "GO");
    UpBtn = makeButton("UpBtn", "UP");
    DeleteBtn = makeButton("DeleteBtn", "Delete");
    CancelBtn = makeButton("CancelBtn", "Cancel");
    GoBtn->setDefault(true);
    // There is no level above the application list, so Up starts disabled.
    UpBtn->setEnabled(false);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(GoBtn);
    buttons->addWidget(UpBtn);
    buttons->addStretch();
    buttons->addWidget(DeleteBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(RepListBox, 1);
    layout->addLayout(buttons);
    resize(380, 280);

    connect(GoBtn, &QPushButton::clicked, this, &TReportsListFrm::GoBtnClick);
    connect(UpBtn, &QPushButton::clicked, this, &TReportsListFrm::UpBtnClick);
    connect(DeleteBtn, &QPushButton::clicked, this, &TReportsListFrm::DeleteBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // A double-click behaves exactly like GO on the current item.
    connect(RepListBox, &QListWidget::itemDoubleClicked, this, &TReportsListFrm::GoBtnClick);

    FormCreate();
}

// The form lives on the stack. With no application folders the user hears a beep and sees the
// message, and the dialog is never shown.
void TReportsListFrm::ShowReports(const QString& reportsDir, platform::Dialogs& dialogs, QWidget* parent) {
    TReportsListFrm form(reportsDir, dialogs, parent);
    if (form.NoReports()) {
        dialogs.beep();
        dialogs.message(NoReportsText);
        return;
    }
    dialogs.runModal(form);
}

void TReportsListFrm::FormCreate() {
    // Decided once, from the number of application folders found at construction.
    noReports_ = false;
    if (listFolder(reportsDir_) == 0)
        noReports_ = true;
    atRunLevel_ = false;
}

void TReportsListFrm::FormShow() {
    // Runs on every show, so the first row is selected each time the dialog appears.
    selectFirst();
}

void TReportsListFrm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TReportsListFrm::GoBtnClick() {
    const QString name = selectedName();
    // Nothing happens without a selected item.
    if (name.isEmpty())
        return;
    UpBtn->setEnabled(true);
    if (atRunLevel_) {
        // With reportsDir "/r/", application "X" and run "S", this gives "/r/X/S/MainReport.htm".
        const QString page = reportsDir_ + selectedApp_ + QLatin1Char('/') + name + QStringLiteral("/MainReport.htm");
        try {
            dialogs_.openUrl(ReportFileLink(page));
        } catch (const platform::FileError& error) {
            // Shown like any error that ends a handler; the dialog stays open.
            dialogs_.exceptionBox(error.message());
            return;
        }
        // The dialog closes only after the page opened without an error.
        accept();
        return;
    }
    selectedApp_ = name;
    // listFolder has already replaced the list. When it finds no runs, the list is empty, so the
    // application list is put back.
    if (listFolder(reportsDir_ + selectedApp_) > 0) {
        atRunLevel_ = true;
    } else {
        dialogs_.beep();
        dialogs_.message(NoReportsText);
        listApplications();
    }
    // Selects the first row of whichever list is now shown.
    selectFirst();
}

void TReportsListFrm::UpBtnClick() {
    atRunLevel_ = false;
    UpBtn->setEnabled(false);
    listApplications();
    selectFirst();
}

void TReportsListFrm::DeleteBtnClick() {
    const QString name = selectedName();
    // Both an empty list and a missing selection leave everything untouched.
    if (RepListBox->count() == 0 || name.isEmpty())
        return;
    if (atRunLevel_) {
        dialogs_.beep();
        if (dialogs_.yesNo(QStringLiteral("Delete the selected report?")) != platform::Dialogs::Answer::Yes)
            return;
        // Only the chosen run folder is removed; its application folder is then listed again.
        removeFolder(reportsDir_ + selectedApp_ + QLatin1Char('/') + name);
        if (listFolder(reportsDir_ + selectedApp_) > 0)
            selectFirst();
        else
            UpBtnClick(); // the application folder stays, even when empty
        return;
    }
    dialogs_.beep();
    if (dialogs_.yesNo(QStringLiteral("Delete all reports for selected site?")) != platform::Dialogs::Answer::Yes)
        return;
    const QString appFolder = reportsDir_ + name;
    // A linked application folder is removed as a link only. Otherwise each sub-folder goes
    // through removeFolder, and files lying directly in the application folder are not deleted
    // here.
    if (!removeLink(appFolder)) {
        for (const platform::files::Entry& entry : platform::files::listDirectory(appFolder)) {
            if (entry.isDirectory)
                removeFolder(appFolder + QLatin1Char('/') + entry.name);
        }
        platform::files::deleteDirectory(appFolder);
    }
    listApplications();
    // Once no application folders remain there is nothing left to browse, and the dialog closes.
    if (RepListBox->count() > 0)
        selectFirst();
    else
        reject();
}

int TReportsListFrm::listFolder(const QString& folder) {
    // Clearing first means a folder with no sub-folders leaves the list empty and returns 0.
    RepListBox->clear();
    for (const platform::files::Entry& entry : platform::files::listDirectory(folder)) {
        if (entry.isDirectory)
            RepListBox->addItem(entry.name);
    }
    return RepListBox->count();
}

void TReportsListFrm::listApplications() {
    listFolder(reportsDir_);
}

void TReportsListFrm::selectFirst() {
    if (RepListBox->count() > 0)
        RepListBox->setCurrentRow(0);
}

QString TReportsListFrm::selectedName() const {
    const QListWidgetItem* item = RepListBox->currentItem();
    // The current item counts only while it is also selected; otherwise the result is empty, as it
    // is for an empty list.
    return item && item->isSelected() ? item->text() : QString();
}

bool TReportsListFrm::removeLink(const QString& path) {
    // A link is removed itself and never followed: what it points to may be
    // anywhere, and is not the user's report.
    if (!QFileInfo(path).isSymbolicLink())
        return false;
    // The result of the removal is not checked; true only says the path was a link.
    QFile::remove(path);
    return true;
}

void TReportsListFrm::removeFolder(const QString& folder) {
    if (removeLink(folder))
        return;
    // Failures are ignored: a locked file or a sub-folder keeps the folder,
    // and it shows up again in the next listing.
    for (const platform::files::Entry& entry : platform::files::listDirectory(folder)) {
        const QString path = folder + QLatin1Char('/') + entry.name;
        // Links are removed and plain files deleted; sub-directories are left in place, so their
        // folder stays.
        if (!removeLink(path) && !entry.isDirectory)
            platform::files::deleteFile(path);
    }
    platform::files::deleteDirectory(folder);
}
