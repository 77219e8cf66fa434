#pragma once

#include <QStringList>
#include <QToolButton>

// One clickable item of the navigation bar: icon and caption, underlined under
// the pointer. A standard button, so the keyboard reaches it (Tab, arrows,
// Space, Enter) and accessibility tools read its caption.
//
// The caption wraps onto further lines when the bar is too narrow for it: the
// substitutes fontconfig picks for the bar's font are wider than the original.
class NavigationItem : public QToolButton {
    Q_OBJECT
public:
    NavigationItem(const QString &key, const QString &caption, const QIcon &icon, QWidget *parent = nullptr);

    QString key() const { return m_key; }
    void setColors(const QColor &text, const QColor &textHot);

    // Captions the item takes later on (the queue indicator's): its height is
    // kept for the tallest of them, in normal and bold weight, so the bar does
    // not shift whenever the caption changes.
    void setAlternativeCaptions(const QStringList &captions);

    // Where the caption is drawn, and the room it takes there.
    QRect captionArea() const;
    QRect captionBounds() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

signals:
    void moveFocus(NavigationItem *from, int step);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QStringList captions() const;
    int captionHeight(int textWidth) const;

    QString m_key;
    QColor m_text;
    QColor m_textHot;
    QStringList m_alternatives;
    bool m_hot = false;
};
