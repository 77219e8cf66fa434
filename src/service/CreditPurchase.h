#pragma once

#include <QByteArray>
#include <QString>

// Buying prepaid credit, apart from the dialog: the checks of what the user
// typed, the texts shown, the order through the service and the body of the
// card-payment page's request.
namespace CreditPurchase {

enum class Payment { None, CreditCard, PostalAccount, BankTransfer };

// What the dialog collected, as typed.
struct Draft {
    QString username;
    QString password;
    QString amountText;
    Payment payment = Payment::None;
};

// The first check that fails, in the dialog's order, or the amount read.
struct Checked {
    bool ok = false;
    double amount = 0; // euro without VAT
    QString title;
    QString message;
};
Checked check(const Draft &draft);

// "." counts as the decimal comma; the amount must be a finite number from
// 20 to 2000 euro. False for anything else.
bool readAmount(const QString &text, double *amount);

// The shortest form with at most 15 significant digits, "," as the decimal
// separator, no grouping: 20, 20,5, 39,996.
QString amountText(double amount);
QString confirmationText(double amount); // with 20 % VAT added, not rounded

// The service's PaymentType of an order by postal account (2) or bank transfer (3).
qint16 paymentTypeCode(Payment payment);

// The credentials' check at the service: empty when accepted, else the
// message to show (a refusal's, or the generic one for a failed call).
QString login(const QString &username, const QString &password);

// An order by postal account or bank transfer.
struct Order {
    bool ok = false;
    QString errorMessage; // shown in a box first when the order failed
    QString text; // what the dialog shows afterwards
};
Order order(const Draft &draft, double amount);
// The order data of an accepted order: the answer from its fifth character,
// each "\n" written as a line break.
QString orderConfirmedText(const QString &answer);
QString orderFailedText();

// One form value as Windows-1252 bytes, percent-encoded by the
// application/x-www-form-urlencoded rules (a character the code page lacks
// becomes "?"; a blank becomes "+").
QByteArray formEncode(const QString &value);
// The card-payment page's POST body.
QByteArray paymentPageBody(double amount, const QString &username, const QString &password);
QString paymentPagePath();

} // namespace CreditPurchase
