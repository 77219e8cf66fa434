#include "common/ui/MessageBox.h"

#include <QAbstractButton>
#include <QPushButton>

namespace {
bool g_testMode = false;
QList<QMessageBox::StandardButton> g_answers;
QList<MessageBox::Shown> g_shown;

QMessageBox::Icon qtIcon(MessageBox::Icon icon)
{
    switch (icon) {
    case MessageBox::Information: return QMessageBox::Information;
    case MessageBox::Warning: return QMessageBox::Warning;
    case MessageBox::Critical: return QMessageBox::Critical;
    case MessageBox::Question: return QMessageBox::Question;
    case MessageBox::NoIcon: break;
    }
    return QMessageBox::NoIcon;
}

QString italianText(QMessageBox::StandardButton b)
{
    switch (b) {
    case QMessageBox::Ok: return QStringLiteral("OK");
    case QMessageBox::Cancel: return QStringLiteral("Annulla");
    case QMessageBox::Yes: return QStringLiteral("Sì");
    case QMessageBox::No: return QStringLiteral("No");
    case QMessageBox::Retry: return QStringLiteral("Riprova");
    case QMessageBox::Abort: return QStringLiteral("Interrompi");
    case QMessageBox::Ignore: return QStringLiteral("Ignora");
    default: return QString();
    }
}

QMessageBox::StandardButton firstButton(QMessageBox::StandardButtons buttons)
{
    for (int bit = QMessageBox::FirstButton; bit <= QMessageBox::LastButton; bit <<= 1) {
        if (buttons & bit)
            return QMessageBox::StandardButton(bit);
    }
    return QMessageBox::Ok;
}
} // namespace

QMessageBox::StandardButton MessageBox::show(QWidget *parent, const QString &title, Icon icon,
                                             const QString &text,
                                             QMessageBox::StandardButtons buttons,
                                             QMessageBox::StandardButton defaultButton)
{
    const QString caption = title.isEmpty() ? programTitle() : title;
    if (g_testMode) {
        g_shown.append({caption, icon, text});
        if (!g_answers.isEmpty())
            return g_answers.takeFirst();
        return defaultButton != QMessageBox::NoButton ? defaultButton : firstButton(buttons);
    }

    QMessageBox box(qtIcon(icon), caption, text, buttons, parent);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    for (QAbstractButton *b : box.buttons()) {
        const QString it = italianText(box.standardButton(b));
        if (!it.isEmpty())
            b->setText(it);
    }
    return QMessageBox::StandardButton(box.exec());
}

void MessageBox::setTestMode(bool on)
{
    g_testMode = on;
}

bool MessageBox::testMode()
{
    return g_testMode;
}

void MessageBox::preAnswer(QMessageBox::StandardButton answer)
{
    g_answers.append(answer);
}

QList<MessageBox::Shown> &MessageBox::shown()
{
    return g_shown;
}

void MessageBox::clear()
{
    g_shown.clear();
    g_answers.clear();
}
