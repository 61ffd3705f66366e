#pragma once

#include "engines/DefaultScripts.h"

#include <QDialog>

#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class Workspace;

// "Default Script:": the editor of one of the three default scripts.
class TDefaultScriptFrm final : public QDialog {
    Q_OBJECT
public:
    TDefaultScriptFrm(Workspace& model, QWidget* parent = nullptr);

    QLabel* HeadLbl;
    QPlainTextEdit* DefaultScriptMemo;
    QPushButton* SaveBtn;

    DefaultScriptKind ScriptKind = DefaultScriptKind::Ftp;
    QString ScriptPath;

    void FormCreate();
    // The heading and the file of ScriptKind; the file's lines into the
    // memo, or "Default Script File Not Found!".
    void FormShow();
    // Writes the memo to ScriptPath (created when missing) and closes with
    // OK; a file that cannot be written leaves the dialog open.
    void SaveBtnClick();

private:
    Workspace& model_;
};

// The File menu's three default-script items: edits the default script of
// that kind.
void Mnu_DefaultScriptClick(Workspace& model, DefaultScriptKind kind, QWidget* parent);

// The Site Builder's three Default Script buttons: after "Sure you want to do
// this?" empties memo (the script memo of that kind) and loads the default
// script into it; markChanged marks the engine changed. Nothing is written.
// A missing default script raises FileError "Cannot open file %s" with the
// memo left empty.
void Eb_ScriptDefaultBtnClick(Workspace& model, DefaultScriptKind kind, QPlainTextEdit& memo,
                              const std::function<void()>& markChanged);
