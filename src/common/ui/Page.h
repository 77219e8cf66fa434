#pragma once

#include <QString>
#include <QWidget>

class Form1;

// One page of the main window, shown by its upper-case key through
// Form1::MostraFrame. Each page adds its own steps through the two hooks.
class Page : public QWidget {
    Q_OBJECT
public:
    Page(const QString &key, Form1 *mainWindow, QWidget *parent = nullptr)
        : QWidget(parent), m_key(key), m_main(mainWindow)
    {
        setObjectName(QStringLiteral("Frame") + key);
    }

    QString key() const { return m_key; }
    Form1 *mainWindow() const { return m_main; }

    // Another page is about to be shown in place of this one.
    virtual void leaving() { }
    // This page is about to be shown: prepare its contents.
    virtual void prepareAndShow() { }
    // A compose page selects the message kind of this caption in its kind
    // selector ("SMS Fast", "Normale", …); other pages ignore it.
    virtual void chooseKind(const QString &caption) { Q_UNUSED(caption); }
    // Where the work on this page starts: it takes the focus whenever the
    // page is shown. None: the focus stays where it is.
    virtual QWidget *firstField() const { return nullptr; }

private:
    QString m_key;
    Form1 *m_main;
};
