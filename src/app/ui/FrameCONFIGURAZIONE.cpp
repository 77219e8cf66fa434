#include "app/ui/FrameCONFIGURAZIONE.h"

#include "app/DatabaseLocationChange.h"
#include "app/PageKeys.h"
#include "app/Startup.h"
#include "app/ui/Form1.h"
#include "common/ui/Icons.h"
#include "common/ui/Look.h"
#include "common/ui/MessageBox.h"
#include "common/ui/PageFrame.h"
#include "platform/ui/cCommonDialog.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Gives an option a caption that can wrap, which a radio button's own text cannot. The hand cursor
// alone makes nothing happen: the caller must also install the event filter that turns a click on
// the label into a click on the option.
QLabel *optionLabel(const QString &name, const QString &text, QRadioButton *option, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setCursor(Qt::PointingHandCursor);
    Look::setHeadingColor(label);
    // The option has no caption of its own: tools read it by its label.
    option->setAccessibleName(text.trimmed());
    return label;
}

} // namespace

FrameCONFIGURAZIONE::FrameCONFIGURAZIONE(PageHost &host, QWidget *parent) : Page(Key, host, parent)
{
    auto *frame = new PageFrame(PageKeys::title(key()), this);
    frame->setTitleIcon(Icons::pixmap(Icons::pageGlyph(key()), 32));
    QWidget *body = frame->body();

    m_normal = new QRadioButton(body);
    m_normal->setObjectName(QStringLiteral("opt_db_normal"));
    m_shared = new QRadioButton(body);
    m_shared->setObjectName(QStringLiteral("opt_db_shared"));
    for (QRadioButton *option : {m_normal, m_shared})
        option->setCursor(Qt::PointingHandCursor);
    m_options = new QButtonGroup(this);
    m_options->setExclusive(true);
    m_options->addButton(m_normal);
    m_options->addButton(m_shared);

    m_normalLabel
        = optionLabel(QStringLiteral("Label7"),
                      QStringLiteral("Utilizza la rubrica presente nella cartella Documenti di questo computer "),
                      m_normal, body);
    m_sharedLabel
        = optionLabel(QStringLiteral("Label8"),
                      QStringLiteral("Utilizza la rubrica posizionata nella seguente directory"), m_shared, body);
    m_normalLabel->installEventFilter(this);
    m_sharedLabel->installEventFilter(this);

    m_path = new QLineEdit(body);
    m_path->setObjectName(QStringLiteral("dblocation_txb"));
    m_path->setAccessibleName(QStringLiteral("Percorso del database"));
    m_browse = new QPushButton(QStringLiteral("&Sfoglia"), body);
    m_browse->setObjectName(QStringLiteral("btn_db_sfoglia"));
    m_browse->setCursor(Qt::PointingHandCursor);

    m_ok = frame->addBottomButton(QStringLiteral("FrameCONFIGURAZIONE_Ok_butt"), QStringLiteral("Ok"));

    connect(m_normal, &QRadioButton::clicked, this, &FrameCONFIGURAZIONE::opt_db_normal_Click);
    connect(m_shared, &QRadioButton::clicked, this, &FrameCONFIGURAZIONE::opt_db_shared_Click);
    connect(m_browse, &QPushButton::clicked, this, &FrameCONFIGURAZIONE::btn_db_sfoglia_Click);
    connect(m_ok, &QPushButton::clicked, this, &FrameCONFIGURAZIONE::FrameCONFIGURAZIONE_Ok_butt_Click);
    connect(m_path, &QLineEdit::returnPressed, m_ok, &QPushButton::click);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(12);
    grid->addWidget(m_normal, 0, 0, Qt::AlignTop);
    grid->addWidget(m_normalLabel, 0, 1, 1, 2);
    grid->addWidget(m_shared, 1, 0, Qt::AlignTop);
    grid->addWidget(m_sharedLabel, 1, 1, 1, 2);
    grid->addWidget(m_path, 2, 1);
    grid->addWidget(m_browse, 2, 2);
    grid->setColumnStretch(1, 1);

    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->addLayout(grid);
    layout->addStretch(1);
}

bool FrameCONFIGURAZIONE::eventFilter(QObject *watched, QEvent *event)
{
    // The type is tested before the cast, because only a mouse event may be read as QMouseEvent.
    // Other buttons and other events go on to the base class.
    if ((watched == m_normalLabel || watched == m_sharedLabel) && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        // A click on the label is a click on its option, effects included.
        (watched == m_normalLabel ? m_normal : m_shared)->click();
        return true;
    }
    return Page::eventFilter(watched, event);
}

void FrameCONFIGURAZIONE::showPathControls(bool visible)
{
    m_path->setVisible(visible);
    m_browse->setVisible(visible);
}

void FrameCONFIGURAZIONE::leaving()
{
    // prepareAndShow shows these again, so a control hidden here must also be handled there. The
    // path box is left alone, as its visibility is set afresh at the next showing.
    m_normal->hide();
    m_shared->hide();
    m_browse->hide();
}

void FrameCONFIGURAZIONE::prepareAndShow()
{
    m_normal->show();
    m_shared->show();
    // With neither option checked yet, the path controls are shown, since only a checked Documents
    // option hides them.
    showPathControls(!m_normal->isChecked());
}

void FrameCONFIGURAZIONE::showLocation(const DatabaseLocation &location)
{
    (location.shared ? m_shared : m_normal)->setChecked(true);
    // A path that comes with shared == false is not displayed: the box is emptied instead.
    // Visibility is not touched here, so prepareAndShow has to run afterwards for the path
    // controls to match the option.
    m_path->setText(location.shared ? location.path : QString());
}

void FrameCONFIGURAZIONE::opt_db_normal_Click()
{
    m_normal->setChecked(true);
    showPathControls(false);
    // Takes effect at once, without the OK button.
    Startup::removeLocationFile(host().folders());
}

void FrameCONFIGURAZIONE::opt_db_shared_Click()
{
    m_shared->setChecked(true);
    // Nothing is stored yet: the path still has to be confirmed with OK.
    showPathControls(true);
}

void FrameCONFIGURAZIONE::btn_db_sfoglia_Click()
{
    cCommonDialog &dialog = host().m_cHookDlg();
    dialog.DialogTitle = QStringLiteral("Scegliere il percorso del database");
    dialog.CancelError = false;
    dialog.flags = 6144;
    dialog.Filter = QStringLiteral("database.mdb | database.mdb");
    dialog.FilterIndex = 1;
    dialog.Filename = QStringLiteral("database.mdb");
    dialog.HookDialog = true;
    // Save, so a file that does not exist yet may be named.
    dialog.ShowSave();
    m_path->setText(dialog.Filename);
}

void FrameCONFIGURAZIONE::FrameCONFIGURAZIONE_Ok_butt_Click()
{
    PageHost &host = this->host();
    if (m_shared->isChecked()) {
        if (Status s = DatabaseLocationChange::applyShared(host.folders(), m_path->text(), host.state().databaseKey);
            !s) {
            MessageBox::show(host.hostWindow(), QStringLiteral("Operazione non eseguita"), MessageBox::Critical,
                             s.error());
            return;
        }
    }
    MessageBox::show(host.hostWindow(), MessageBox::programTitle(), MessageBox::Information,
                     DatabaseLocationChange::restartText());
}
