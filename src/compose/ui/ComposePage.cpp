/*
 * Carries the state that the compose pages share while a message is written, reopened and sent.
 * The hidden ID label decides whether the message is new, and the hidden delivery box holds the
 * time as text beside the picker. createDeliveryControls has to run before the methods that use
 * these controls, since they do not test the pointers. A new message is then filled by
 * proposeDeliveryTime and a reopened one by applyStoredRef; endSend either shows the errors and
 * keeps the message or turns the page back into a new one.
 */
#include "compose/ui/ComposePage.h"

#include "addressbook/ui/FrameRUBRICA.h"
#include "common/AppState.h"
#include "common/Clock.h"
#include "common/DateCodes.h"
#include "common/TextHelpers.h"
#include "common/ui/Look.h"
#include "common/ui/MessageBox.h"
#include "common/ui/PageHost.h"
#include "common/ui/PictureButton.h"
#include "common/ui/ShowErrorList.h"
#include "compose/ReopenedMessage.h"

#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

QLabel *composeHeading(const QString &text, QWidget *buddy, QWidget *parent)
{
    // Dark blue reads on the light background picture of the body.
    QLabel *label = Look::headingLabel(text, parent);
    label->setBuddy(buddy);
    // Captions may carry blanks at their ends, which are kept on screen but left out of the
    // accessible name.
    buddy->setAccessibleName(text.trimmed());
    return label;
}

PictureButton *composeButton(const QString &caption, Icons::Glyph glyph, const QString &name, const QString &iconName,
                             PageHost &host, QWidget *parent)
{
    auto *b = new PictureButton(caption, Icons::icon(glyph), parent);
    b->setObjectName(name);
    b->picture()->setObjectName(iconName);
    b->setPressOffsets(host.state().PressOffsetX, host.state().PressOffsetY);
    b->setUp();
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

QHBoxLayout *composeButtonRow(std::initializer_list<QWidget *> buttons)
{
    auto *row = new QHBoxLayout;
    for (QWidget *b : buttons)
        row->addWidget(b);
    row->addStretch(1);
    return row;
}

ComposePage::ComposePage(const QString &key, PageHost &host, QWidget *parent) : Page(key, host, parent) { }

namespace {

// The hidden label and box of each compose page, by page key.
struct HiddenNames {
    const char *key;
    const char *reopenedId;
    const char *deliveryBox;
};
// Keys are compared exactly, case included, and must equal the key given to the page's
// constructor. The box names differ in their capitals ("deliveryTime_tbx", "DeliveryTime_Tbx"), so
// take them from deliveryBoxName instead of composing them from the key.
constexpr HiddenNames Hidden[] = {
    {"SMS", "InviaSMS_IDmsgInUscita_lbl", "Invia_SMS_deliveryTime_tbx"},
    {"FAX", "InviaFAX_IDmsgInUscita_lbl", "Invia_FAX_deliveryTime_tbx"},
    {"POSTA", "InviaPOSTA_IDmsgInUscita_lbl", "Invia_POSTA_DeliveryTime_Tbx"},
};

const HiddenNames *hiddenNamesOf(const QString &key)
{
    for (const HiddenNames &names : Hidden) {
        if (key == QLatin1String(names.key))
            return &names;
    }
    return nullptr;
}

} // namespace

QString ComposePage::reopenedIdName(const QString &key)
{
    const HiddenNames *names = hiddenNamesOf(key);
    return names ? QLatin1String(names->reopenedId) : QString();
}

QString ComposePage::deliveryBoxName(const QString &key)
{
    const HiddenNames *names = hiddenNamesOf(key);
    return names ? QLatin1String(names->deliveryBox) : QString();
}

void ComposePage::createDeliveryControls(QWidget *body, const QString &pickerName, const QString &headingText,
                                         const QString &headingName)
{
    m_picker = new QDateTimeEdit(body);
    m_picker->setObjectName(pickerName);
    m_picker->setCalendarPopup(true);
    // The single quotes keep the Italian words from being read as format letters: 5 March 2024 at
    // 9:07 shows as "Il 05/03/2024 alle ore 09:07".
    m_picker->setDisplayFormat(QStringLiteral("'Il' dd/MM/yyyy 'alle ore' HH:mm"));
    m_heading = composeHeading(headingText, m_picker, body);
    m_heading->setObjectName(headingName);
    // Kept apart from the label, because a resend replaces the label's text and the page's own
    // caption must be restorable.
    m_headingText = headingText;

    m_deliveryText = new QLineEdit(body);
    m_deliveryText->setObjectName(deliveryBoxName(key()));
    m_deliveryText->hide();
    m_queueId = new QLabel(body);
    m_queueId->setObjectName(reopenedIdName(key()));
    m_queueId->hide();
}

void ComposePage::leaving()
{
    forgetReopened();
    // An empty box is what lets proposeDeliveryTime offer the present time at the next showing.
    m_deliveryText->clear();
}

void ComposePage::forgetReopened()
{
    m_queueId->clear();
    m_origin = StoredOrigin::Queue;
}

QString ComposePage::reopenedId() const { return m_queueId->text(); }

void ComposePage::proposeDeliveryTime()
{
    // The caption is restored before the early return, so it comes back even when the chosen time
    // is kept.
    m_heading->setText(m_headingText);
    if (!m_deliveryText->text().isEmpty())
        return;
    m_deliveryText->setText(DeliveryTimeText(Clock::now()));
    // The picker is set from the box's text and not from the clock, so both hold the same moment
    // at the precision of that text. A text that does not parse leaves the picker as it was.
    if (auto when = parseDeliveryTimeText(m_deliveryText->text()))
        m_picker->setDateTime(*when);
}

void ComposePage::applyStoredRef(const StoredMessageRef &ref, const QString &sentCaption)
{
    m_queueId->setText(ref.id);
    m_origin = ref.origin;
    // The page's own caption is passed, not the label's present text, so the already-sent note of
    // an earlier resend cannot be carried into the new heading.
    const DeliveryFill fill = reopenedDelivery(ref, m_headingText, sentCaption, Clock::now());
    m_deliveryText->setText(fill.boxText);
    m_picker->setDateTime(fill.pickerTime);
    m_heading->setText(fill.heading);
}

QString ComposePage::writeDeliveryText()
{
    // The picker wins here: whatever time was proposed or loaded into the box is overwritten.
    m_deliveryText->setText(DeliveryTimeText(m_picker->dateTime()));
    return m_deliveryText->text();
}

bool ComposePage::confirmResend(const QString &question)
{
    // Only a resend raises the question; new messages and edited queue rows go straight on.
    if (!host().state().isResending)
        return true;
    const auto answer = MessageBox::show(this, QStringLiteral("Informazione"), MessageBox::Information, question,
                                         QMessageBox::Yes | QMessageBox::No);
    if (answer == QMessageBox::Yes)
        return true;
    host().MostraFrame(QStringLiteral("INVIATI"));
    return false;
}

Database *ComposePage::openDatabase()
{
    auto db = host().database();
    if (!db)
        ShowErrorList(this, {QStringLiteral("Il database non è aperto.")});
    // The caller borrows this pointer and must not delete it; it is usable only while the database
    // object lives.
    return db.get();
}

void ComposePage::finishQueued()
{
    // The flag and the ID are cleared before the queue is shown, so code that runs during the
    // switch already finds a new message. The message box comes last, with the queue page already
    // requested.
    host().state().isResending = false;
    forgetReopened();
    host().MostraFrame(QStringLiteral("USCITA"));
    MessageBox::show(this, QStringLiteral("Operazione eseguita"), MessageBox::Information,
                     QStringLiteral("Messaggi accodati per l'invio."));
}

void ComposePage::endSend(const QStringList &checkErrors, const QString &failure)
{
    // Check errors take precedence over a database failure. In both cases the reopened ID and the
    // resend flag stay, so another press of send still concerns the same message.
    if (!checkErrors.isEmpty())
        ShowErrorList(this, checkErrors);
    else if (!failure.isEmpty())
        ShowErrorList(this, {failure});
    else
        finishQueued();
}

void ComposePage::handOverContacts(const QList<qint64> &ids) { host().handOverContacts(ids, key()); }

QList<qint64> ComposePage::takeHandedOverIds() { return host().takeHandedOverContacts(key()); }

FrameRUBRICA *ComposePage::addressBook() const { return host().page<FrameRUBRICA>(); }

QList<NumberRecipient> ComposePage::loadHandedOverNumbers(HandedOverRecipients::Channel channel, const QString &caption)
{
    // The IDs are taken before the database is tested, so a closed database or a failed loading
    // uses up the hand-over as well.
    const QList<qint64> ids = takeHandedOverIds();
    auto db = host().database();
    if (ids.isEmpty() || !db)
        return {};
    // Starts as an empty success, because the real result is only assigned inside the callback
    // below.
    Result<QList<NumberRecipient>> loaded = Result<QList<NumberRecipient>>::ok({});
    // The callback writes to a local by reference and the result is read right after, so this
    // depends on withProgress running it before returning.
    FrameRUBRICA::withProgress(addressBook(), ids.size(), caption, FrameRUBRICA::Rounding::Truncated,
                               [&](const FrameRUBRICA::ProgressStep &step) {
                                   loaded = HandedOverRecipients::load(*db, ids, channel, step);
                               });
    if (!loaded) {
        ShowErrorList(this, {loaded.error()});
        return {};
    }
    return loaded.value();
}

// Taking the IDs is what removes them; the returned list is dropped on purpose.
void ComposePage::forgetHandOver() { takeHandedOverIds(); }
