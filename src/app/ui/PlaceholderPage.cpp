#include "app/ui/PlaceholderPage.h"

#include "app/PageKeys.h"
#include "common/ui/Icons.h"
#include "common/ui/PageFrame.h"

#include <QLabel>
#include <QLineEdit>

namespace {

void addHiddenLabel(QWidget *parent, const QString &name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->hide();
}

void addHiddenBox(QWidget *parent, const QString &name)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->hide();
}

bool hasAction(const QString &key)
{
    static const QStringList withAction{QStringLiteral("NUOVOCONTATTO"), QStringLiteral("SMS"),
                                        QStringLiteral("FAX"),           QStringLiteral("POSTA"),
                                        QStringLiteral("HOMEPASSWORD"),  QStringLiteral("CONFIGURAZIONE")};
    return withAction.contains(key);
}

} // namespace

PlaceholderPage::PlaceholderPage(const QString &key, Form1 *mainWindow, QWidget *parent)
    : Page(key, mainWindow, parent), m_frame(new PageFrame(PageKeys::title(key), this))
{
    m_frame->setTitleIcon(Icons::pixmap(Icons::pageGlyph(key), 32));
    m_frame->setBottomBandVisible(hasAction(key));

    QWidget *body = m_frame->body();
    if (const QString id = PageKeys::reopenedIdLabel(key); !id.isEmpty())
        addHiddenLabel(body, id);
    if (const QString box = PageKeys::deliveryTimeBox(key); !box.isEmpty())
        addHiddenBox(body, box);
    if (key == QLatin1String("NUOVOCONTATTO")) {
        m_frame->titleLabel()->setObjectName(QStringLiteral("NuovoContatto_Titolo"));
        addHiddenLabel(body, QStringLiteral("IDContattoXModifica"));
    }
}
