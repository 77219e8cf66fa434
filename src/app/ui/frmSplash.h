#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>

class Form1;

// Borderless start picture cut to its own outline. After five seconds, or at
// the first click, it routes once: to the start-up password prompt when a
// password is set, else to the main window.
class frmSplash : public QWidget {
    Q_OBJECT
public:
    explicit frmSplash(Form1 &host);

    bool hasPicture() const { return !m_picture.isNull(); }
    QTimer &timer() { return m_timer; }

signals:
    void routed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void StartupRouting();

    Form1 &m_host;
    QImage m_picture;
    QTimer m_timer;
    bool m_routed = false;
};
