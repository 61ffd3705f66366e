#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;
class Workspace;

// "Script Check": what one script of the current engine expands to.
class TScriptCheckFrm final : public QDialog {
    Q_OBJECT
public:
    explicit TScriptCheckFrm(QWidget* parent = nullptr);

    QPlainTextEdit* ScriptMemo;
    QPushButton* OkBtn;
};

// The Test Script buttons: expands memoText (the script memo as the Site
// Builder shows it, saved or not) in test mode and shows the result, or
// "Script Error! -> [variable]", in the Script Check dialog.
void ScriptCheckClick(Workspace& model, const QString& memoText, QWidget* parent);
