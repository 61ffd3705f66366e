#pragma once

#include "SubmissionPreview.h"

#include <QDialog>

class QPushButton;
class QTabWidget;

// Shows what a run would send to one site: one tab per kind of submission,
// each a plain text view (it copes with very long texts), "Copy" puts the
// whole text on the clipboard.
class TPreviewFrm final : public QDialog {
    Q_OBJECT
public:
    TPreviewFrm(const QString& site, const QList<preview::Tab>& tabs, QWidget* parent = nullptr);

    QTabWidget* Tabs;
    QPushButton* CopyBtn;
    QPushButton* CloseBtn;

    // The text of every tab, as Copy puts it on the clipboard.
    QString text() const { return preview::allText(tabs_); }
    // The text of the tab titled title; empty when there is none.
    QString tabText(const QString& title) const;

private:
    QList<preview::Tab> tabs_;
};
