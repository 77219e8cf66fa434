#include "app/ui/PlaceholderPage.h"

#include "app/PageKeys.h"
#include "common/ui/Icons.h"
#include "common/ui/PageFrame.h"
#include "compose/ui/ComposePage.h"

#include <QLabel>
#include <QLineEdit>

namespace {

const QString NewContactTitle = QStringLiteral("Inserimento di un nuovo Contatto");

// Hidden explicitly, so that showing the parent later does not reveal it. The object name lets
// other code find the label with findChild.
QLabel *addHiddenLabel(QWidget *parent, const QString &name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->hide();
    return label;
}

// Decides whether the bottom band is visible: "SMS" is in the list and gets it, "HOME" is not and
// goes without.
bool hasAction(const QString &key)
{
    static const QStringList withAction{QStringLiteral("NUOVOCONTATTO"), QStringLiteral("SMS"),
                                        QStringLiteral("FAX"),           QStringLiteral("POSTA"),
                                        QStringLiteral("HOMEPASSWORD"),  QStringLiteral("CONFIGURAZIONE")};
    return withAction.contains(key);
}

} // namespace

PlaceholderPage::PlaceholderPage(const QString &key, PageHost &host, QWidget *parent)
    : Page(key, host, parent), m_frame(new PageFrame(PageKeys::title(key), this))
{
    m_frame->setTitleIcon(Icons::pixmap(Icons::pageGlyph(key), 32));
    m_frame->setBottomBandVisible(hasAction(key));

    QWidget *body = m_frame->body();
    if (const QString id = ComposePage::reopenedIdName(key); !id.isEmpty())
        m_reopenedId = addHiddenLabel(body, id);
    if (const QString box = ComposePage::deliveryBoxName(key); !box.isEmpty()) {
        m_deliveryBox = new QLineEdit(body);
        m_deliveryBox->setObjectName(box);
        m_deliveryBox->hide();
    }
    if (key == QLatin1String("NUOVOCONTATTO")) {
        m_contactTitle = m_frame->titleLabel();
        m_contactTitle->setObjectName(QStringLiteral("NuovoContatto_Titolo"));
        m_editId = addHiddenLabel(body, QStringLiteral("IDContattoXModifica"));
    }
}

void PlaceholderPage::leaving()
{
    // Another page shown gives up a reopened message, its delivery time and
    // an edited contact's title.
    if (m_reopenedId)
        m_reopenedId->clear();
    if (m_deliveryBox)
        m_deliveryBox->clear();
    if (m_contactTitle)
        m_contactTitle->setText(NewContactTitle);
}

void PlaceholderPage::prepareAndShow()
{
    if (m_contactTitle)
        m_contactTitle->setText(NewContactTitle);
    if (m_editId)
        m_editId->clear();
}
