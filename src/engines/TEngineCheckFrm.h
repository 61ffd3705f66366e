#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class Workspace;

// The Engine Checker: expands every script file of every engine in test mode
// and lists those that fail; a listed script can be opened, mended and saved.
// Its Mass Change replaces one text by another in every script file.
class TEngineCheckFrm final : public QDialog {
    Q_OBJECT
public:
    explicit TEngineCheckFrm(Workspace& model, QWidget* parent = nullptr);

    QTreeWidget* ErrorList; // columns site, error, file (the fields of a line split at "±")
    QLineEdit* FileNameEdit;
    QPlainTextEdit* EditMemo;
    QLabel* LoadPanel;
    QPushButton* LoadScriptBtn;
    QPushButton* SaveScriptBtn;
    QPushButton* MassChangeBtn;
    QPushButton* BeginCheckBtn;
    QPushButton* ExitBtn;

    QString CurrentCheckSite;
    QString ReplaceFrom;
    QString ReplaceTo;

    void BeginCheckBtnClick();
    void LoadScriptBtnClick();
    void SaveScriptBtnClick();
    void MassChangeBtnClick();
    void ExitBtnClick();
    // Adds the error line of a failing script of CurrentCheckSite.
    void CheckScriptFile(const QString& path);
    void ReplaceInAllScripts();
    void ReplaceInScriptFile(const QString& path);

    // The largest script Load Selected Script opens in the memo.
    static constexpr qint64 MaxScriptBytes = 1 << 20;

    // The lines of ErrorList, fields joined by "±" again.
    QStringList errorLines() const;
    // True while a check or a mass change runs.
    bool isWorking() const { return working_; }

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void addErrorLine(const QString& line);
    void showLoadPanel();
    // Lets the window repaint during a long operation; the user's input
    // waits, so nothing can save or start anything meanwhile.
    static void keepPainting();

    Workspace& model_;
    bool working_ = false;
};

// The About box's "&D" button: creates the Engine Checker, shows it modally,
// frees it.
void GoMassChangeClick(Workspace& model, QWidget* parent);
