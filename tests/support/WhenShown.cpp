#include "WhenShown.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

ShownWindowDriver::ShownWindowDriver(const QString &objectName, std::function<bool(QWidget *)> isWanted,
                                     std::function<void(QWidget *)> handler)
    : m_objectName(objectName), m_isWanted(std::move(isWanted)), m_handler(std::move(handler))
{
    qApp->installEventFilter(this);
}

ShownWindowDriver::~ShownWindowDriver() { qApp->removeEventFilter(this); }

bool ShownWindowDriver::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Show || !watched->isWidgetType())
        return false;
    auto *window = static_cast<QWidget *>(watched);
    if (!window->isWindow() || !m_isWanted(window))
        return false;
    if (m_objectName.isEmpty() ? !window->isModal() : window->objectName() != m_objectName)
        return false;
    // The show event comes before the window's own loop runs: the handler
    // waits for that loop, so a modal window is up and takes input.
    QPointer<ShownWindowDriver> self(this);
    QTimer::singleShot(0, window, [self, window] {
        if (!self || !window->isVisible())
            return;
        ++self->m_times;
        self->m_handler(window);
    });
    return false;
}
