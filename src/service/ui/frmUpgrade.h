#pragma once

#include "common/ui/FramedDialog.h"
#include <functional>

class PageHost;
class QLabel;
class QMovie;
class QPushButton;

// The upgrade window: its OK downloads the installer of the new version,
// checks the publisher's signature, starts it and ends the program.
// Shown modally by ControllaVersione.
class frmUpgrade : public FramedDialog {
    Q_OBJECT
public:
    explicit frmUpgrade(PageHost &host);
    ~frmUpgrade() override;

    // Runs while the completion box is up, after the check and before the
    // start: for tests of a file changed in that pause.
    void setAfterCompletionNotice(std::function<void()> hook) { m_afterNotice = std::move(hook); }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void cmdOK_Click();
    bool ScaricaAggiornamento();
    void refuseInstaller(const QString &message);
    void backToFailedDownload();

    PageHost &m_host;
    QLabel *m_status;
    QLabel *m_gif;
    QMovie *m_movie = nullptr;
    QPushButton *m_ok;
    QPushButton *m_cancel;
    QString m_installer;
    std::function<void()> m_afterNotice;
};
