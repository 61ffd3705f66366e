#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The summary of a PAD import: what it will set and what it could not use.
// Accepting it fills the pages; nothing is written until the user saves.
class TPadImportFrm final : public QDialog {
    Q_OBJECT
public:
    TPadImportFrm(const QString& heading, const QString& summary, QWidget* parent = nullptr);

    QLabel* HeadingLbl;
    QPlainTextEdit* SummaryMemo;
    QPushButton* ImportBtn;
    QPushButton* CancelBtn;
};
