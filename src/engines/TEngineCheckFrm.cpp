/*
 * Runs the Engine Checker dialog. It checks the scripts of every engine in EngBuild and lists each
 * error as a Site / Error / File row. The user can then open, edit and save the file of a selected
 * row, or replace text in all scripts. BeginCheckBtnClick and ReplaceInAllScripts share the
 * working_ flag. While it is set, the buttons, Escape and the close box do nothing, and a Finally
 * guard clears it and hides LoadPanel even when the work throws. keepPainting is passed to
 * EngineCheck as a callback so the screen repaints during long runs. Each row keeps its full error
 * line in column 0's UserRole, and errorLines returns those lines.
 */
#include "engines/TEngineCheckFrm.h"

#include "engines/EngineCheck.h"
#include "engines/TMassChangeFrm.h"
#include "model/Workspace.h"
#include "platform/MemoText.h"
#include "platform/Cursor.h"
#include "platform/FileError.h"
#include "platform/TextFile.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Makes a 25-pixel-high button at the given place. Auto-default is turned off, which QDialog
// otherwise gives its push buttons, so Enter does not press whichever button has focus.
QPushButton* button(QWidget* parent, const char* name, const char* caption, int x, int y, int w) {
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(x, y, w, 25);
    b->setAutoDefault(false);
    return b;
}

// Runs the last steps of an operation also when it ends with an exception,
// so the dialog never stays locked.
template <typename F> class Finally final {
public:
    explicit Finally(F f) : f_(std::move(f)) {}
    ~Finally() { f_(); }
    Finally(const Finally&) = delete;
    Finally& operator=(const Finally&) = delete;

private:
    F f_;
};

} // namespace

TEngineCheckFrm::TEngineCheckFrm(Workspace& model, QWidget* parent) : QDialog(parent), model_(model) {
    setObjectName(QStringLiteral("EngineCheckFrm"));
    setWindowTitle(QStringLiteral("Engine Checker"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setModal(true);

    ErrorList = new QTreeWidget(this);
    ErrorList->setObjectName(QStringLiteral("ErrorList"));
    ErrorList->setGeometry(8, 8, 664, 160);
    ErrorList->setColumnCount(3);
    ErrorList->setHeaderLabels({QStringLiteral("Site"), QStringLiteral("Error"), QStringLiteral("File")});
    ErrorList->setRootIsDecorated(false);
    ErrorList->setUniformRowHeights(true);
    ErrorList->setSelectionMode(QAbstractItemView::SingleSelection);
    ErrorList->header()->resizeSection(0, 150);
    ErrorList->header()->resizeSection(1, 170);
    // The list stays disabled until a check has finished, and the Finally guard in
    // BeginCheckBtnClick enables it.
    ErrorList->setEnabled(false);
    // A double-click does the same as Load Selected Script for the clicked row, because that row
    // is also the selection.
    connect(ErrorList, &QTreeWidget::itemDoubleClicked, this, &TEngineCheckFrm::LoadScriptBtnClick);

    auto* namePanel = new QFrame(this);
    namePanel->setObjectName(QStringLiteral("FileNamePanel"));
    namePanel->setGeometry(8, 174, 664, 29);
    namePanel->setFrameShape(QFrame::Panel);
    namePanel->setFrameShadow(QFrame::Sunken);
    namePanel->setAutoFillBackground(true);
    QPalette grey = namePanel->palette();
    grey.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    namePanel->setPalette(grey);
    FileNameEdit = new QLineEdit(namePanel);
    FileNameEdit->setObjectName(QStringLiteral("FileNameEdit"));
    FileNameEdit->setGeometry(4, 4, 656, 21);
    FileNameEdit->setReadOnly(true);

    EditMemo = new QPlainTextEdit(this);
    EditMemo->setObjectName(QStringLiteral("EditMemo"));
    EditMemo->setGeometry(8, 209, 664, 236);
    EditMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    EditMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    EditMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    EditMemo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    LoadPanel = new QLabel(QStringLiteral("Checking All Engines. Please Wait..."), this);
    LoadPanel->setObjectName(QStringLiteral("LoadPanel"));
    // The panel takes the memo's exact rectangle, so while shown it covers the memo.
    LoadPanel->setGeometry(EditMemo->geometry());
    LoadPanel->setAlignment(Qt::AlignCenter);
    LoadPanel->setFrameShape(QFrame::Panel);
    LoadPanel->setFrameShadow(QFrame::Raised);
    LoadPanel->setAutoFillBackground(true);
    QFont bold = LoadPanel->font();
    bold.setBold(true);
    // A font set in pixels reports a point size of -1, so its pixel size is scaled instead. For
    // example, 12 px becomes 12*13/10 = 15 in integer arithmetic.
    if (bold.pointSizeF() > 0)
        bold.setPointSizeF(bold.pointSizeF() * 1.3);
    else
        bold.setPixelSize(bold.pixelSize() * 13 / 10);
    LoadPanel->setFont(bold);
    LoadPanel->hide();

    LoadScriptBtn = button(this, "LoadScriptBtn", "Load Selected Script", 8, 453, 140);
    // There is nothing to load until a check has listed at least one error.
    LoadScriptBtn->setEnabled(false);
    SaveScriptBtn = button(this, "SaveScriptBtn", "Save Script", 154, 453, 96);
    MassChangeBtn = button(this, "MassChangeBtn", "Mass Change", 256, 453, 96);
    BeginCheckBtn = button(this, "BeginCheckBtn", "Begin Checking", 472, 453, 110);
    ExitBtn = button(this, "ExitBtn", "Exit", 588, 453, 84);
    connect(LoadScriptBtn, &QPushButton::clicked, this, &TEngineCheckFrm::LoadScriptBtnClick);
    connect(SaveScriptBtn, &QPushButton::clicked, this, &TEngineCheckFrm::SaveScriptBtnClick);
    connect(MassChangeBtn, &QPushButton::clicked, this, &TEngineCheckFrm::MassChangeBtnClick);
    connect(BeginCheckBtn, &QPushButton::clicked, this, &TEngineCheckFrm::BeginCheckBtnClick);
    connect(ExitBtn, &QPushButton::clicked, this, &TEngineCheckFrm::ExitBtnClick);

    setFixedSize(680, 486);
}

void TEngineCheckFrm::keepPainting() {
    // Lets paint and timer events run while excluding clicks and keys. The user therefore cannot
    // start anything while a check or replace runs inside this call.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TEngineCheckFrm::showLoadPanel() {
    LoadPanel->show();
    LoadPanel->raise();
    // The panel is on the screen before the work starts.
    LoadPanel->repaint();
    keepPainting();
}

void TEngineCheckFrm::addErrorLine(const QString& line) {
    // Each separated field becomes one column. The unsplit line is kept in UserRole so errorLines
    // can return it unchanged.
    const QStringList fields = line.split(engine_check::FieldSeparator);
    auto* item = new QTreeWidgetItem(ErrorList, fields);
    item->setData(0, Qt::UserRole, line);
}

QStringList TEngineCheckFrm::errorLines() const {
    QStringList lines;
    for (int i = 0; i < ErrorList->topLevelItemCount(); ++i)
        lines << ErrorList->topLevelItem(i)->data(0, Qt::UserRole).toString();
    return lines;
}

void TEngineCheckFrm::BeginCheckBtnClick() {
    // This guard stops a second run during a run, and stops a run when no engine list exists.
    if (working_ || !model_.GWide.EngBuild)
        return;
    working_ = true;
    BeginCheckBtn->setEnabled(false);
    LoadScriptBtn->setEnabled(false);
    ExitBtn->setEnabled(false);
    ErrorList->setEnabled(false);
    ErrorList->clear();
    EditMemo->clear();
    // The memo no longer shows that file: Save Script must not empty it.
    FileNameEdit->clear();
    showLoadPanel();
    // Declared before done, so it is destroyed after the Finally step has run.
    platform::BusyCursor busy;
    const Finally done([this] {
        BeginCheckBtn->setEnabled(true);
        ErrorList->setEnabled(true);
        LoadPanel->hide();
        ExitBtn->setEnabled(true);
        working_ = false;
    });

    engine_check::EngineCheck check(*model_.GWide.EngBuild, model_.expanderSource());
    const QList<engine_check::ScriptError> errors =
        check.CheckAllEngines(&TEngineCheckFrm::keepPainting, [this](const QString& site) { CurrentCheckSite = site; });
    for (const engine_check::ScriptError& error : errors)
        addErrorLine(error.line());

    EditMemo->clear();
    if (ErrorList->topLevelItemCount() == 0) {
        model_.dialogs().message(QStringLiteral("No Errors found! :)"));
    } else {
        // Selects the first error and shows its file at once. When that load throws FileError, the
        // Finally guard still unlocks the dialog.
        ErrorList->setCurrentItem(ErrorList->topLevelItem(0));
        LoadScriptBtn->setEnabled(true);
        LoadScriptBtnClick();
    }
}

void TEngineCheckFrm::CheckScriptFile(const QString& path) {
    if (!model_.GWide.EngBuild)
        return;
    engine_check::EngineCheck check(*model_.GWide.EngBuild, model_.expanderSource());
    engine_check::ScriptError error;
    // A row is added only when CheckScriptFile reports an error for the file.
    if (check.CheckScriptFile(CurrentCheckSite, path, error))
        addErrorLine(error.line());
}

void TEngineCheckFrm::LoadScriptBtnClick() {
    const QList<QTreeWidgetItem*> selected = ErrorList->selectedItems();
    if (ErrorList->topLevelItemCount() == 0 || selected.isEmpty())
        return;
    // Column 2 is the File column.
    const QString path = selected.first()->text(2);
    // A memo takes many seconds over a file of many megabytes, and no script
    // is that long: such a file is listed but not opened (nor saved over).
    const qint64 size = QFileInfo(path).size();
    // A missing file has size 0 here, so it passes this test and fails at readLinesIfExists below.
    // The name is cleared so Save Script cannot write this memo over the large file.
    if (size > MaxScriptBytes) {
        FileNameEdit->clear();
        EditMemo->clear();
        model_.dialogs().message(QStringLiteral("%1 is too large to be loaded (%2 bytes, at most %3).")
                                     .arg(path)
                                     .arg(size)
                                     .arg(MaxScriptBytes));
        return;
    }
    FileNameEdit->setText(path);
    QStringList lines;
    if (!platform::text::readLinesIfExists(path, lines)) {
        EditMemo->clear();
        // The memo is cleared before throwing, but FileNameEdit already holds the path set above.
        throw platform::FileError::cannotOpen(path);
    }
    EditMemo->setPlainText(lines.join(QLatin1Char('\n')));
}

void TEngineCheckFrm::SaveScriptBtnClick() {
    // The name is empty after a check starts, after a mass replace, and after an oversized file,
    // so in those states Save Script writes nothing.
    if (working_ || FileNameEdit->text().isEmpty())
        return;
    engine_check::writeScriptFile(FileNameEdit->text(), platform::memoLines(*EditMemo));
}

void TEngineCheckFrm::MassChangeBtnClick() {
    if (working_)
        return;
    bool replaced = false;
    {
        // Scoped so the Mass Change dialog is destroyed before the done message and the new check.
        TMassChangeFrm form(this);
        model_.dialogs().runModal(form);
        if (form.ReplaceConfirmed) {
            ReplaceFrom = form.ComboFrom->currentText();
            ReplaceTo = form.ComboTo->currentText();
            ReplaceInAllScripts();
            replaced = true;
        }
    }
    if (replaced) {
        model_.dialogs().message(QStringLiteral("Mass Change Done!"));
        // Checks all engines again so the list shows the errors left after the replacement.
        BeginCheckBtnClick();
    }
}

void TEngineCheckFrm::ReplaceInAllScripts() {
    if (working_ || !model_.GWide.EngBuild)
        return;
    working_ = true;
    showLoadPanel();
    EditMemo->clear();
    FileNameEdit->clear();
    platform::BusyCursor busy;
    // Only the panel and the flag are restored here, because this operation disables no buttons.
    const Finally done([this] {
        LoadPanel->hide();
        working_ = false;
    });
    engine_check::EngineCheck check(*model_.GWide.EngBuild, model_.expanderSource());
    // keepPainting lets the panel stay painted while every script is rewritten.
    check.ReplaceInAllScripts(ReplaceFrom, ReplaceTo, &TEngineCheckFrm::keepPainting);
}

void TEngineCheckFrm::ReplaceInScriptFile(const QString& path) {
    if (!model_.GWide.EngBuild)
        return;
    engine_check::EngineCheck check(*model_.GWide.EngBuild, model_.expanderSource());
    // Replaces ReplaceFrom with ReplaceTo in one file. Both values must already be set, as
    // MassChangeBtnClick does.
    check.ReplaceInScriptFile(path, ReplaceFrom, ReplaceTo);
}

void TEngineCheckFrm::ExitBtnClick() {
    // close() goes through closeEvent, so Exit is ignored while working_ is set, and ExitBtn is
    // disabled during a check.
    close();
}

void TEngineCheckFrm::reject() {
    // Escape or the window's close box while a check runs: it goes on.
    if (!working_)
        QDialog::reject();
}

void TEngineCheckFrm::closeEvent(QCloseEvent* event) {
    if (working_) {
        // Ignoring the event keeps the window open until the running operation has ended.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Opens the checker dialog modally. The mass change itself is started from that dialog's Mass
// Change button.
void GoMassChangeClick(Workspace& model, QWidget* parent) {
    TEngineCheckFrm form(model, parent);
    model.dialogs().runModal(form);
}
