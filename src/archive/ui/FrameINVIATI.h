#pragma once

#include "archive/ui/MessageListPage.h"
#include "common/ui/PictureButton.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

// The sent-archive page (key "INVIATI"): the archived messages grouped by
// kind, failed ones white on red, with the search by words and the box that
// shows the service's answer; a note in place of all that when nothing was sent.
class FrameINVIATI : public MessageListPage {
    Q_OBJECT
public:
    // The key this page is shown and asked for by.
    static constexpr QLatin1String Key{"INVIATI"};

    explicit FrameINVIATI(PageHost &host, QWidget *parent = nullptr);

    // Rebuilds the page from the whole archive (the search text stays in its box).
    void CaricaMessaggiInviati();
    // The "Cerca" click: greys the search text, then searches with it. The
    // transmission runs this at its end.
    void ArchMessaggiInviati_btncerca_Click();
    // Refills the list with the archived messages matching the search text.
    // A search that cannot be run shows "Errore" with the engine's text and
    // leaves the list as it was. Returns whether it ran.
    bool SearchSentMessages(const QString &searchText);

    void prepareAndShow() override;

    // Ask, delete, refill the page with the whole archive.
    void DeleteSentMessages(const QList<qint64> &ids);
    void CancellaTuttiInviati();

    MessageGridView *ArchMessaggiInviati_Grid() const { return grid(); }
    QPlainTextEdit *lblInviatiMsgStatus() const { return m_status; }
    // Empties the box of the service's answer (the "Inviati" item does this
    // before it shows the page).
    void clearStatus();
    QLineEdit *ArchMessaggiInviati_txtricerca() const { return m_search; }
    QPushButton *inviati_btn_escsv() const { return m_export; }

signals:
    // "Esporta file CSV": the export dialog takes the search box's text.
    void exportRequested(const QString &searchText);

private:
    // The page's sections, made by the constructor in this order.
    void buildHint();
    void buildSearchRow();
    void buildSearchProgress();
    void buildStatusBox();
    void buildExportButton();
    void connectActions();

    void setSearchTextColor(const QColor &color);
    void setListShown(bool shown) override;
    void gridTouched() override;
    void cellReleased(const MessageGridView::Cell &cell) override;
    // The service's answer of the message, one line per recipient. False when
    // it could not be read (the error has been shown).
    bool showSendResult(qint64 id);
    void execMenu(const QPoint &globalPos) override;

    QLabel *m_hint; // inviati_lbl
    QLabel *m_searchTitle; // ArchMessaggiInviati_titlericerca
    QLineEdit *m_search; // ArchMessaggiInviati_txtricerca
    PictureButton *m_searchButton;
    QLabel *m_searchIcon;
    QLabel *m_statusTitle; // RisultatoSpedizioneTitle
    QPlainTextEdit *m_status; // lblInviatiMsgStatus
    PictureButton *m_export; // inviati_btn_escsv
    QLabel *m_exportIcon; // inviati_pic_escsv
    QProgressBar *m_progress; // vbalProgressBar1
};
