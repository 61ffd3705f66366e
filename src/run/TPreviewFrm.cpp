/*
 * Builds a preview dialog from a list of titled texts, with one read-only tab per text. It keeps
 * its own copy of that list, so the Copy button and tabText answer from the stored texts rather
 * than from the views.
 */
#include "TPreviewFrm.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TPreviewFrm::TPreviewFrm(const QString& site, const QList<preview::Tab>& tabs, QWidget* parent)
    : QDialog(parent), tabs_(tabs) {
    setObjectName(QStringLiteral("PreviewFrm"));
    setWindowTitle(QStringLiteral("Preview Submission - ") + site);
    resize(640, 460);

    Tabs = new QTabWidget(this);
    Tabs->setObjectName(QStringLiteral("Tabs"));
    // Each view uses a fixed font and no wrapping, so the columns of the submitted text line up.
    // The tabs follow the order of the list.
    for (const preview::Tab& tab : tabs_) {
        auto* view = new QPlainTextEdit(Tabs);
        view->setReadOnly(true);
        view->setLineWrapMode(QPlainTextEdit::NoWrap);
        view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        view->setPlainText(tab.text);
        Tabs->addTab(view, tab.title);
    }

    CopyBtn = new QPushButton(QStringLiteral("Copy"), this);
    CopyBtn->setObjectName(QStringLiteral("CopyBtn"));
    CloseBtn = new QPushButton(QStringLiteral("Close"), this);
    CloseBtn->setObjectName(QStringLiteral("CloseBtn"));
    // Close is the default button, so pressing Enter closes the dialog through accept.
    CloseBtn->setDefault(true);
    connect(CopyBtn, &QPushButton::clicked, this, [this] { QApplication::clipboard()->setText(text()); });
    connect(CloseBtn, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CopyBtn);
    buttons->addWidget(CloseBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Tabs);
    layout->addLayout(buttons);
}

// Searches the stored list in order, so when two tabs share a title the first one's text is
// returned.
QString TPreviewFrm::tabText(const QString& title) const {
    for (const preview::Tab& tab : tabs_)
        if (tab.title == title)
            return tab.text;
    return {};
}
