#pragma once

#include <QToolButton>

// One clickable item of the navigation bar: icon and caption, underlined under
// the pointer. A standard button, so the keyboard reaches it (Tab, arrows,
// Space, Enter) and accessibility tools read its caption.
class NavigationItem : public QToolButton {
    Q_OBJECT
public:
    NavigationItem(const QString &key, const QString &caption, const QIcon &icon, QWidget *parent = nullptr);

    QString key() const { return m_key; }
    void setColors(const QColor &text, const QColor &textHot);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void moveFocus(NavigationItem *from, int step);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QString m_key;
    QColor m_text;
    QColor m_textHot;
    bool m_hot = false;
};
