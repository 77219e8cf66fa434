#pragma once

#include <QString>
#include <QWidget>
#include <memory>

class Database;
class PageHost;

// One page of the main window, shown by its upper-case key through
// MostraFrame. Each page adds its own steps through the two hooks and resets
// its own widgets there.
class Page : public QWidget {
    Q_OBJECT
public:
    Page(const QString &key, PageHost &host, QWidget *parent = nullptr) : QWidget(parent), m_key(key), m_host(host)
    {
        setObjectName(QStringLiteral("Frame") + key);
    }

    QString key() const { return m_key; }
    PageHost &host() const { return m_host; }

    // The database of the main window's state, opened (or shared) for this
    // use; on failure "Errore" with the engine's text is shown and null returned.
    std::shared_ptr<Database> database();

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
    PageHost &m_host;
};
