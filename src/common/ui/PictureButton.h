#pragma once

#include <QPushButton>

class QLabel;

// Alignment modes of a picture button's icon and caption (the values of the
// original button styles).
enum ButtonAlignment { AlignLeftMode = 256, AlignRightMode = 512, AlignCenterMode = 768 };

// 512: one blank appended, caption drawn at the right; 256: one blank put in
// front, caption at the left; 768: centred. The button is repainted.
void AlignButtonCaption(QPushButton *button, int mode);
// Makes `picture` a child of the button, centred vertically, 95 twips from the
// left edge (256), from the right edge (512), or centred (768).
void PlaceButtonPicture(QPushButton *button, QWidget *picture, int mode);

// A command button with a separate icon inside it. While a mouse button is
// held on it the icon moves left and up by the press offsets (twips), and back
// on release; with offsets 0 it stays still.
//
// Pages create their picture buttons with the names their windows give them
// (button and icon); the main window lays out its own at start-up, other
// windows call setUp() once when they load.
class PictureButton : public QPushButton {
    Q_OBJECT
public:
    explicit PictureButton(const QString &caption, const QIcon &icon = QIcon(), QWidget *parent = nullptr);

    QLabel *picture() const { return m_picture; }

    // Icon inside at the left, caption at the right. Only the first call changes
    // the button, so a window and the main window may both ask.
    void setUp();
    bool isSetUp() const { return m_setUp; }

    void setPressOffsets(int twipsX, int twipsY);
    int pressOffsetX() const { return m_offsetX; }
    int pressOffsetY() const { return m_offsetY; }

    Qt::Alignment captionAlignment() const { return m_alignment; }
    void setCaptionAlignment(Qt::Alignment a);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_picture;
    Qt::Alignment m_alignment = Qt::AlignCenter;
    int m_offsetX = 0;
    int m_offsetY = 0;
    bool m_setUp = false;
};
