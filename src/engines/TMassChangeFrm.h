#pragma once

#include <QDialog>

class QComboBox;
class QPushButton;

// "Mass Change In All Scripts": which text to replace by which variable in
// every script file. ComboFrom takes typed text; ComboTo only a listed
// variable.
class TMassChangeFrm final : public QDialog {
    Q_OBJECT
public:
    explicit TMassChangeFrm(QWidget* parent = nullptr);

    QComboBox* ComboFrom;
    QComboBox* ComboTo;
    QPushButton* ReplaceBtn;
    QPushButton* CancelBtn;

    // Set by Replace when ComboFrom is not empty and differs from ComboTo.
    bool ReplaceConfirmed = false;

    void FormCreate();
    void ReplaceBtnClick();
    void CancelBtnClick();

protected:
    // ComboKeyPress: every key that types is dropped in ComboTo.
    bool eventFilter(QObject* watched, QEvent* event) override;
};
