#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class Workspace;

// The Settings dialog: mail sender, proxy, FTP retries, HTTP time-out and how
// many sites a submission run posts to at once.
class TSettingsForm final : public QDialog {
    Q_OBJECT
public:
    TSettingsForm(Workspace& model, QWidget* parent);

    QTabWidget* MailSendingPageControl;
    QLineEdit* smtpedit;
    QSpinBox* SMTPPortSpin;
    QComboBox* SMTPSecurityCombo;
    QLineEdit* SMTPUserEdit;
    QLineEdit* SMTPPasswordEdit;
    QLineEdit* emailedit;
    QLineEdit* nameedit;
    QLineEdit* proxyedit;
    QLineEdit* portedit;
    QSpinBox* MaxRetrySpin;
    QSpinBox* HTTPTimeOutSpin;
    QSpinBox* SitesAtOnceSpin;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;

    void FormCreate();
    void OkBtnClick();

private:
    Workspace& model_;
};
