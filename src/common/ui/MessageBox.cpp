/*
 * Asks the user through modal Qt boxes, or in test mode records the call and answers it without
 * opening anything. Both ways apply the same title fallback and shownText, so a record holds the
 * texts a real box would show. The mode flag, the queued answers and the records are shared by the
 * whole process and have no locking. Answers are taken first in, first out, so a test queues them
 * before the calls they are for. clear empties both lists but leaves the mode as it is.
 */
#include "common/ui/MessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QPushButton>
#include <QStyle>

namespace {
bool g_testMode = false;
QList<QMessageBox::StandardButton> g_answers;
QList<MessageBox::Shown> g_shown;

QMessageBox::Icon qtIcon(MessageBox::Icon icon)
{
    switch (icon) {
    case MessageBox::Information:
        return QMessageBox::Information;
    case MessageBox::Warning:
        return QMessageBox::Warning;
    case MessageBox::Critical:
        return QMessageBox::Critical;
    case MessageBox::Question:
        return QMessageBox::Question;
    case MessageBox::NoIcon:
        break;
    }
    return QMessageBox::NoIcon;
}

QString italianText(QMessageBox::StandardButton b)
{
    switch (b) {
    case QMessageBox::Ok:
        return QStringLiteral("OK");
    case QMessageBox::Cancel:
        return QStringLiteral("Annulla");
    case QMessageBox::Yes:
        return QStringLiteral("Sì");
    case QMessageBox::No:
        return QStringLiteral("No");
    case QMessageBox::Retry:
        return QStringLiteral("Riprova");
    case QMessageBox::Abort:
        return QStringLiteral("Interrompi");
    case QMessageBox::Ignore:
        return QStringLiteral("Ignora");
    default:
        return QString();
    }
}

// Each standard button is one bit, so the walk doubles the bit and returns the lowest one set: for
// Yes | No that is Yes (0x4000 before 0x10000). An empty set gives Ok.
QMessageBox::StandardButton firstButton(QMessageBox::StandardButtons buttons)
{
    for (int bit = QMessageBox::FirstButton; bit <= QMessageBox::LastButton; bit <<= 1) {
        if (buttons & bit)
            return QMessageBox::StandardButton(bit);
    }
    return QMessageBox::Ok;
}
} // namespace

QMessageBox::StandardButton MessageBox::show(QWidget *parent, const QString &title, Icon icon, const QString &text,
                                             QMessageBox::StandardButtons buttons,
                                             QMessageBox::StandardButton defaultButton)
{
    if (g_testMode) {
        g_shown.append({title.isEmpty() ? programTitle() : title, icon, shownText(text)});
        // A queued answer wins over defaultButton and is returned as queued, whether or not it is
        // among `buttons`.
        if (!g_answers.isEmpty())
            return g_answers.takeFirst();
        return defaultButton != QMessageBox::NoButton ? defaultButton : firstButton(buttons);
    }
    const std::unique_ptr<QMessageBox> box = build(parent, title, icon, text, buttons, defaultButton);
    // exec blocks until the box is closed; the unique_ptr then deletes it here instead of leaving
    // it to live as long as its parent.
    return QMessageBox::StandardButton(box->exec());
}

std::unique_ptr<QMessageBox> MessageBox::build(QWidget *parent, const QString &title, Icon icon, const QString &text,
                                               QMessageBox::StandardButtons buttons,
                                               QMessageBox::StandardButton defaultButton)
{
    const QString caption = title.isEmpty() ? programTitle() : title;
    auto box = std::make_unique<QMessageBox>(qtIcon(icon), caption, shownText(text), buttons, parent);
    if (defaultButton != QMessageBox::NoButton)
        box->setDefaultButton(defaultButton);
    for (QAbstractButton *b : box->buttons()) {
        // Buttons without an entry in italianText give an empty string and keep Qt's own caption.
        const QString it = italianText(box->standardButton(b));
        if (!it.isEmpty())
            b->setText(it);
    }
    // A box sizes itself to its text: a short text would leave the title cut
    // by the frame. The frame's buttons and margins take about 120 pixels.
    const QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
    QFont bold = titleFont;
    bold.setBold(true); // the widest way a window manager draws it
    const int titleWidth = QFontMetrics(bold).horizontalAdvance(caption) + 120;
    // The spacer fills a new last row across all columns, so its minimum width widens the whole
    // box while it asks for no height. A caption 150 pixels wide asks for 270. The grid takes
    // ownership of the spacer.
    if (auto *grid = qobject_cast<QGridLayout *>(box->layout()))
        grid->addItem(new QSpacerItem(titleWidth, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                      grid->columnCount());
    return box;
}

QString MessageBox::shownText(const QString &text)
{
    // A text this short can't contain a line that is too long, so it needs no splitting.
    if (text.size() <= MaxLineLength)
        return text;
    static const QString ellipsis = QString(QChar(0x2026));
    // With a limit of 300 the head is 200 and the tail 99; the ellipsis takes the one place left.
    // A line of 1000 characters loses its middle 701 and comes out exactly 300 long. The limit
    // applies to each line, not to the number of lines.
    const int head = MaxLineLength * 2 / 3;
    const int tail = MaxLineLength - head - 1;
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &line : lines) {
        if (line.size() > MaxLineLength)
            line = line.left(head) + ellipsis + line.right(tail);
    }
    return lines.join(QLatin1Char('\n'));
}

void MessageBox::setTestMode(bool on) { g_testMode = on; }

bool MessageBox::testMode() { return g_testMode; }

void MessageBox::preAnswer(QMessageBox::StandardButton answer) { g_answers.append(answer); }

// Returns the live list, not a copy, so later calls of show appear in it and clear empties it.
QList<MessageBox::Shown> &MessageBox::shown() { return g_shown; }

void MessageBox::clear()
{
    g_shown.clear();
    g_answers.clear();
}
