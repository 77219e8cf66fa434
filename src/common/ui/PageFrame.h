#pragma once

#include <QColor>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QPushButton;

// The frame every page and window of the program shares: a top band with the
// title icon and the white bold title, the body over a background picture,
// and a bottom band whose picture buttons stand at the right ("Ok" rightmost,
// "Annulla" to its left) or at the far left ("Indietro" in wizards).
//
//   auto *frame = new PageFrame(QStringLiteral("Invio messaggi SMS"), page);
//   frame->setTitleIcon(Icons::pixmap(Icons::Glyph::Sms, 32));
//   ... put the page's controls into frame->body() (a layout or fixed places) ...
//   QPushButton *ok = frame->addBottomButton(QStringLiteral("InviaSMS_Invio_btn"), QStringLiteral("Ok"));
//
// Given a parent without a layout, the frame fills it.
class PageFrame : public QWidget {
    Q_OBJECT
public:
    enum Side { Right, Left };

    // Design sizes in pixels (855 twips for each band).
    static constexpr int BandHeight = 56;
    static constexpr int LineWidth = 2;
    static constexpr int BottomBandHeight = 52;

    explicit PageFrame(const QString &title, QWidget *parent = nullptr);

    QLabel *titleLabel() const { return m_title; }
    QLabel *titleIcon() const { return m_icon; }
    void setTitleIcon(const QPixmap &icon);
    void setTitleFont(const QFont &font);

    // Holds the page's controls; no layout of its own.
    QWidget *body() const { return m_body; }
    // The bottom band, for text such as the home page's welcome line.
    QWidget *bottomBand() const { return m_bottom; }
    void setBottomBandVisible(bool visible);

    // A picture button in the bottom band: the picture of `caption` with
    // tooltip `caption`, hand cursor, keyboard focus; named `objectName`.
    // Each Right button stands left of the previous one.
    QPushButton *addBottomButton(const QString &objectName, const QString &caption, Side side = Right);

    // Plain colour in place of the body's background picture.
    void setBodyBackground(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_icon;
    QLabel *m_title;
    QWidget *m_top;
    QWidget *m_body;
    QWidget *m_bottom;
    QHBoxLayout *m_leftButtons;
    QHBoxLayout *m_rightButtons;
    QColor m_bodyColor; // invalid: the background picture
};
