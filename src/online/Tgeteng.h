#pragma once

#include <QDialog>

class QLabel;
class QLCDNumber;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class Workspace;

namespace platform {
class HttpClient;
class ZipArchiver;
} // namespace platform

// "Update Data Files": downloads the maker's engine library, unpacks it into
// the updates folder and copies it over the maker's engines and lists. The
// main window reads UpdateDone after the dialog closes.
class Tgeteng final : public QDialog {
    Q_OBJECT
public:
    // Throws the conversion or range error of a bad proxy port setting (the
    // dialog then does not open).
    explicit Tgeteng(Workspace& model, QWidget* parent = nullptr);
    ~Tgeteng() override;

    QLabel* Label4;
    QProgressBar* bar;
    QLCDNumber* percent;
    QLabel* PercentLbl;
    QPushButton* Button1;
    QLineEdit* tURL;
    QLineEdit* tDiskfile;
    QListWidget* lTrack;
    QPushButton* Button2;

    platform::HttpClient* HTTP4;
    platform::ZipArchiver* zip;

    qint32 ExpectedSize = 2147483647;
    bool UpdateDone = false;

    void FormCreate();
    // "Start Update": the download, then the unpack step.
    void Button1Click();
    // The unpack and install step.
    void Button2Click();

    void reject() override;

signals:
    // Each text of the status line, as it is shown.
    void statusChanged(const QString& text);

private:
    void HTTP4Header(const QString& field, const QString& value);
    void HTTP4Transfer(qint64 bytes);
    void zipMessage(int code, const QString& text);
    void zipFileStarted(qint64 size);
    void zipFileProgress();
    void zipBatchFinished();
    void setStatus(const QString& text);
    void setPercent(int value);

    Workspace& model_;
    bool stopped_ = false;      // the dialog was closed during the download
    bool blockLine_ = false;    // lTrack's last line is the running byte count
};
