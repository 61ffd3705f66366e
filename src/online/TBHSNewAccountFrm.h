#pragma once

#include <QDialog>
#include <QString>

class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class Workspace;

namespace platform {
class HttpClient;
}

// "Get New BHS Account:": sends the company's contact data to BHS, which
// answers with a new account number. The caller reads NewAccountId after the
// dialog has closed (empty: no number).
class TBHSNewAccountFrm final : public QDialog {
    Q_OBJECT
public:
    // The edits start with the company as the company page shows it.
    explicit TBHSNewAccountFrm(Workspace& model, QWidget* parent = nullptr);
    ~TBHSNewAccountFrm() override;

    QLineEdit* CompanyNameEdit;
    QLineEdit* Address1Edit;
    QLineEdit* Address2Edit;
    QLineEdit* CityEdit;
    QLineEdit* StateCountryEdit;
    QLineEdit* ZipCodeEdit;
    QLineEdit* PhoneEdit;
    QLineEdit* EmailEdit;
    QLineEdit* FTPEdit;
    QLineEdit* WebEdit;
    QLabel* PromptLbl;
    QPushButton* RequestAccountBtn;
    QPushButton* CancelBtn;
    QFrame* StatPanel;
    QLabel* Statlbl;

    platform::HttpClient* HTTP1;
    // Bounds the request (one shot, 90 s).
    QTimer* HTTPTimer;

    QString ResponseText;
    bool TimedOut = false;
    QString NewAccountId;

    void RequestAccountBtnClick();

    // Cancel and the close box: a request under way is stopped first.
    void reject() override;

signals:
    // Each text of Statlbl, as it is shown.
    void statusChanged(const QString& text);

private:
    QLineEdit* addEdit(const char* name, const char* caption, const QString& value, int limit);
    void setStatus(const QString& text);
    void HTTPTimerTimer();

    Workspace& model_;
    QGridLayout* fields_;
    bool stopped_ = false; // the dialog was closed during the request
};
