#pragma once

#include "app/HomePasswordChange.h"
#include "common/ui/Page.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// The start-up password page: sets, changes or removes the password the
// prompt asks for at the next start.
class FrameHomePassword : public Page {
    Q_OBJECT
public:
    // The key this page is shown and asked for by.
    static constexpr QLatin1String Key{"HOMEPASSWORD"};

    explicit FrameHomePassword(PageHost &host, QWidget *parent = nullptr);

    void prepareAndShow() override;

    HomePasswordEntry entry() const;
    void HOMEPASSWORD_Invio_butt_Click();

private:
    QLineEdit *m_old;
    QLineEdit *m_new;
    QLineEdit *m_confirmation;
    QLabel *m_oldLabel;
    QFrame *m_oldLine;
    QPushButton *m_ok;
};
