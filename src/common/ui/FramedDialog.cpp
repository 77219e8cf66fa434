/*
 * Builds a modal dialog around one PageFrame and leaves the two buttons to the subclass:
 * okButton() and cancelButton() return null until addOkCancel() has run.
 */
#include "common/ui/FramedDialog.h"

#include "common/ui/PageFrame.h"

#include <QKeyEvent>
#include <QPushButton>

FramedDialog::FramedDialog(const QString &objectName, const QString &windowTitle, const QString &frameTitle,
                           Icons::Glyph glyph, Qt::WindowFlags flags, QWidget *parent)
    : QDialog(parent, flags)
{
    setObjectName(objectName);
    setWindowTitle(windowTitle);
    setModal(true);
    m_frame = new PageFrame(frameTitle, this);
    m_frame->setTitleIcon(Icons::pixmap(glyph, 32));
}

QWidget *FramedDialog::body() const { return m_frame->body(); }

void FramedDialog::addOkCancel(const QString &okName, const QString &cancelName)
{
    m_ok = m_frame->addBottomButton(okName, QStringLiteral("Ok"));
    m_cancel = m_frame->addBottomButton(cancelName, QStringLiteral("Annulla"));
    for (QPushButton *button : {m_ok, m_cancel}) {
        // QDialog lets Enter press an auto-default button, so both flags are cleared.
        button->setAutoDefault(false);
        button->setDefault(false);
    }
}

void FramedDialog::keyPressEvent(QKeyEvent *event)
{
    if (m_escape == Escape::Ignored && event->matches(QKeySequence::Cancel)) {
        // Returning here keeps the key from QDialog, which would reject the dialog on it.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
