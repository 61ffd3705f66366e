#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QFrame;
class QLabel;
class QPushButton;
class Workspace;

namespace platform {
class SmtpClient;
}

// "Contribute Engine to Vantorel:": mails the files of one site engine to the
// maker's submission address through the maker's mail server (never the
// user's own SMTP setting). Sent tells the caller whether it went out.
class TContributeFrm final : public QDialog {
    Q_OBJECT
public:
    TContributeFrm(Workspace& model, const QString& site, QWidget* parent = nullptr);
    ~TContributeFrm() override;

    QLabel* Label1;
    QLabel* Label2;
    QPushButton* SubmitBtn;
    QPushButton* CancelBtn;
    QFrame* Panel1;

    platform::SmtpClient* msSMTP;

    bool SendFailed = false;
    bool Sent = false;

    void SubmitBtnClick();

    // Cancel and Escape; nothing closes the dialog while the mail is sent.
    void reject() override;

private:
    Workspace& model_;
    QString site_;
    bool sending_ = false;
};

namespace online {

// The Site Builder's "Contribute!": unsaved edits of the shown engine are
// saved first (saveEngineFirst, as "Save Site" does), then the dialog runs
// for site, the name the site box shows. Returns whether the contribution was
// sent, so that the caller hides the button.
bool ContributeBtnClick(Workspace& model, const QString& site, const std::function<void()>& saveEngineFirst,
                        QWidget* parent);

} // namespace online
