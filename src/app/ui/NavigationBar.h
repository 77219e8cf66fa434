#pragma once

#include <QColor>
#include <QHash>
#include <QList>
#include <QWidget>

class NavigationItem;
class QLabel;
class QVBoxLayout;

// The bar at the left of the main window: titled groups ("bars") of
// clickable items, all shown at once.
class NavigationBar : public QWidget {
    Q_OBJECT
public:
    explicit NavigationBar(QWidget *parent = nullptr);

    void addBar(const QString &key, const QString &title);
    // Appends an item to the last bar added.
    NavigationItem *addItem(const QString &key, const QString &caption, const QIcon &icon, const QFont &font);

    NavigationItem *item(const QString &key) const { return m_items.value(key); }
    QList<NavigationItem *> items() const { return m_order; }
    QWidget *bar(const QString &key) const { return m_bars.value(key); }

    void setBackgroundColors(const QColor &start, const QColor &end);
    // Title gradient start and end, title text, title text under the pointer, body.
    void setBarColors(const QString &barKey, const QColor &titleStart, const QColor &titleEnd, const QColor &titleText,
                      const QColor &titleTextHot, const QColor &body);
    void setItemColors(const QString &itemKey, const QColor &text, const QColor &textHot);

signals:
    void itemClicked(const QString &key);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct BarLook {
        QColor titleStart, titleEnd, titleText, titleTextHot, body;
    };
    void focusNeighbour(NavigationItem *from, int step);
    bool eventFilter(QObject *watched, QEvent *event) override;

    QVBoxLayout *m_column;
    QHash<QString, QWidget *> m_bars;
    QHash<QWidget *, BarLook> m_looks;
    QHash<QString, NavigationItem *> m_items;
    QList<NavigationItem *> m_order;
    QWidget *m_lastBar = nullptr;
    QColor m_start, m_end;
};
