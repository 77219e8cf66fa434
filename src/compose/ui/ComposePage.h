#pragma once

#include "common/ui/Icons.h"
#include "common/ui/Page.h"
#include "compose/HandedOverRecipients.h"
#include "compose/StoredMessage.h"

#include <functional>
#include <initializer_list>

class QHBoxLayout;

class FrameRUBRICA;
class PictureButton;

class Database;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QWidget;

// What the SMS, fax and letter pages share: the hidden ID label of a
// reopened message, the delivery picker with its hidden text box and its
// heading, the resend question and the ending of a queued send.
class ComposePage : public Page {
    Q_OBJECT
public:
    ComposePage(const QString &key, PageHost &host, QWidget *parent = nullptr);

    // The names of the hidden label of a reopened message's ID and of the
    // hidden delivery-time box of the page of `key`; empty for other keys.
    static QString reopenedIdName(const QString &key);
    static QString deliveryBoxName(const QString &key);

    // Leaving the page gives up a reopened message and its delivery time.
    void leaving() override;

    // Empty for a new message; the stored row's ID for a reopened one.
    QString reopenedId() const;
    // The table the reopened ID belongs to (meaningless for a new message).
    StoredOrigin reopenedFrom() const { return m_origin; }
    bool isNewMessage() const { return reopenedId().isEmpty(); }

    // Contacts the address book hands over: the next preparation of a new
    // message loads them, and any preparation forgets them.
    void handOverContacts(const QList<qint64> &ids);

    QLabel *queueIdLabel() const { return m_queueId; }
    QLineEdit *deliveryBox() const { return m_deliveryText; }
    QDateTimeEdit *deliveryPicker() const { return m_picker; }
    QLabel *deliveryHeading() const { return m_heading; }

protected:
    // Builds the hidden label and box (named by the page key), the picker and
    // its heading, all children of `body`; the page lays out heading and picker.
    void createDeliveryControls(QWidget *body, const QString &pickerName, const QString &headingText,
                                const QString &headingName);
    // A new message gets the present date and time unless the box already
    // holds one (the page shown again while new keeps the chosen time), and
    // the heading's own caption (no already-sent caption of an earlier resend).
    void proposeDeliveryTime();
    // The reopening: ID label and where it came from, delivery box, picker
    // and heading as reopenedDelivery gives them (`sentCaption` begins the
    // heading of a message sent again).
    void applyStoredRef(const StoredMessageRef &ref, const QString &sentCaption);
    // The picker's value written into the delivery box, as the checks read it.
    QString writeDeliveryText();
    // The resend question of a message reopened from the sent archive; on No
    // the sent archive is shown and the send stops (false).
    bool confirmResend(const QString &question);
    // The open database, or nullptr after telling the user.
    Database *openDatabase();
    // The contacts handed over to this page, taken: a second preparation
    // finds none. Empty when there are none.
    QList<qint64> takeHandedOverIds();
    // The address book, whose progress bar stays on view while handed-over
    // contacts load.
    FrameRUBRICA *addressBook() const;
    // The handed-over contacts that have a number of the channel; a failed
    // loading is shown with the engine's text and loads nothing.
    QList<NumberRecipient> loadHandedOverNumbers(HandedOverRecipients::Channel channel, const QString &caption);
    // A hand-over is for one showing of the page.
    void forgetHandOver();

    // After the rows were written: the page becomes new, the queue is shown
    // and the user told.
    void finishQueued();
    // Ends a send action: the checks' errors, else the database's failure,
    // else the queued ending.
    void endSend(const QStringList &checkErrors, const QString &failure);

private:
    // The label and its origin are given up together.
    void forgetReopened();

    QLabel *m_queueId = nullptr;
    QLineEdit *m_deliveryText = nullptr;
    QDateTimeEdit *m_picker = nullptr;
    QLabel *m_heading = nullptr;
    QString m_headingText;
    StoredOrigin m_origin = StoredOrigin::Queue;
};

// A heading label of the compose pages, dark blue over the body picture,
// naming its control for accessibility tools.
QLabel *composeHeading(const QString &text, QWidget *buddy, QWidget *parent);

// An icon button of the compose pages: its caption, picture and names, the
// press movement of the main window's settings, the hand cursor.
PictureButton *composeButton(const QString &caption, Icons::Glyph glyph, const QString &name, const QString &iconName,
                             PageHost &host, QWidget *parent);

// A row of the compose pages' icon buttons, from the left, the rest empty.
QHBoxLayout *composeButtonRow(std::initializer_list<QWidget *> buttons);
