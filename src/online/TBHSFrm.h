#pragma once

#include <QDialog>
#include <QString>

class QFrame;
class QLabel;
class QPushButton;
class QTimer;
class QTreeWidget;
class Workspace;

namespace platform {
class HttpClient;
}

// "Beverly Hills Software ID": finds the company's account at BHS in the list
// of accounts, or has a new one made, and makes its number the company's BHS
// ID (Workspace::BHSID, saved with the company profile).
class TBHSFrm final : public QDialog {
    Q_OBJECT
public:
    explicit TBHSFrm(Workspace& model, QWidget* parent = nullptr);
    ~TBHSFrm() override;

    QLabel* Label1;
    QPushButton* BrowseBtn;
    QPushButton* GetNewAccountBtn;
    QPushButton* UseSelectedBtn;
    QPushButton* CancelBtn;
    // Two columns: the company name as BHS has it, the account number.
    QTreeWidget* AccountList;
    QFrame* PleaseWaitPanel;
    QLabel* Statlbl;

    platform::HttpClient* HTTP1;
    // Bounds the account list request (one shot, 90 s).
    QTimer* HTTPTimer;

    QString ResponseText;
    bool Collecting = false;
    bool TimedOut = false;

    void BrowseBtnClick();
    void AccountListDblClick();
    void UseSelectedBtnClick();
    void GetNewAccountBtnClick();

    // Cancel and the close box: a request under way is stopped first.
    void reject() override;

signals:
    // Each text of Statlbl, as it is shown.
    void statusChanged(const QString& text);

private:
    void acceptNumber(const QString& number);
    void fail();
    void setStatus(const QString& text);
    void HTTPTimerTimer();

    Workspace& model_;
    bool stopped_ = false; // the dialog was closed during the request
};

namespace online {

// The "BHS ID#" button of the company page: with no company name an error
// box, with a BHS ID already set the ID in a box, otherwise the BHS dialog.
// Reads the shown company through the model's expander source.
void BHSIDBtnClick(Workspace& model, QWidget* parent);

} // namespace online
