#pragma once

#include "common/ui/FramedDialog.h"

class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWebEngineProfile;
class QWebEngineView;

// The credit purchase dialog: the account's credentials, the amount and the
// payment type; an order by postal account or bank transfer goes through the
// service's Purchase, a card payment continues on the service's page inside
// the dialog. Made for one opening and gone when it closes, with the
// password typed into it. Its credentials are its own: the main window's
// login is neither read nor set.
class frmAcquistoRicariche : public FramedDialog {
    Q_OBJECT
public:
    explicit frmAcquistoRicariche(QWidget *parent = nullptr);
    ~frmAcquistoRicariche() override;

    // The embedded page, once the card payment has opened it.
    QWebEngineView *WBCC() const { return m_view; }

private:
    // The dialog's sections, made by the constructor in this order.
    void buildCredentials(QWidget *body);
    void buildPaymentChoice(QWidget *body);
    void buildCover(QWidget *body);
    QGridLayout *inputLayout();
    void stackSections(QWidget *body);
    void buildButtons();

    void BuyCredit();
    void ShowPriceList();
    void hideInput();
    void openPaymentPage(double amount);

    QLabel *m_heading;
    QLabel *m_userLabel;
    QLineEdit *m_user;
    QLabel *m_passwordLabel;
    QLineEdit *m_password;
    QLabel *m_amountLabel;
    QLineEdit *m_amount;
    QLabel *m_hint;
    QLabel *m_paymentHeading;
    QRadioButton *m_card;
    QRadioButton *m_transfer;
    QRadioButton *m_postal;
    QLabel *m_link;
    QLabel *m_order;
    QLabel *m_image;
    QFrame *m_frame;
    QPushButton *m_ok;
    QPushButton *m_cancel;
    QList<QWidget *> m_input; // hidden once the purchase is confirmed
    QWebEngineProfile *m_profile = nullptr;
    QWebEngineView *m_view = nullptr;
};
