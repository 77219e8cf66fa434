#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

// Drives windows that open inside the code under test, a modal dialog's
// exec() above all: each time a window with the object name opens, the
// handler runs with it as soon as the window's own event loop turns, while
// the window is still up. An empty name takes every modal window. The driver
// works as long as the object whenShown returns lives.
class ShownWindowDriver : public QObject {
public:
    ShownWindowDriver(const QString &objectName, std::function<bool(QWidget *)> isWanted,
                      std::function<void(QWidget *)> handler);
    ~ShownWindowDriver() override;

    // How many windows the handler was run with.
    int times() const { return m_times; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_objectName;
    std::function<bool(QWidget *)> m_isWanted;
    std::function<void(QWidget *)> m_handler;
    int m_times = 0;
};

template <typename T>
[[nodiscard]] std::unique_ptr<ShownWindowDriver> whenShown(const QString &objectName, std::function<void(T *)> handler)
{
    return std::make_unique<ShownWindowDriver>(
        objectName, [](QWidget *w) { return qobject_cast<T *>(w) != nullptr; },
        [handler = std::move(handler)](QWidget *w) { handler(static_cast<T *>(w)); });
}
