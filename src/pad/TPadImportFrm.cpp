/*
 * Builds the PAD import confirmation dialog: a wrapped heading, the summary in a read-only text
 * box that wraps at the widget's width, and Import and Cancel buttons that accept and reject the
 * dialog.
 */
#include "TPadImportFrm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TPadImportFrm::TPadImportFrm(const QString& heading, const QString& summary, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("PadImportFrm"));
    setWindowTitle(QStringLiteral("Import PAD File"));
    resize(560, 420);

    HeadingLbl = new QLabel(heading, this);
    HeadingLbl->setObjectName(QStringLiteral("HeadingLbl"));
    HeadingLbl->setWordWrap(true);
    SummaryMemo = new QPlainTextEdit(this);
    SummaryMemo->setObjectName(QStringLiteral("SummaryMemo"));
    SummaryMemo->setReadOnly(true);
    SummaryMemo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    SummaryMemo->setPlainText(summary);
    ImportBtn = new QPushButton(QStringLiteral("Import"), this);
    ImportBtn->setObjectName(QStringLiteral("ImportBtn"));
    // Import is the default button, so pressing Enter accepts the dialog.
    ImportBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    connect(ImportBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    // The stretch pushes both buttons to the right end of the row below the summary.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ImportBtn);
    buttons->addWidget(CancelBtn);
    // Giving it this makes the vertical layout the dialog's own: heading, summary, then the button
    // row.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(HeadingLbl);
    layout->addWidget(SummaryMemo);
    layout->addLayout(buttons);
}
