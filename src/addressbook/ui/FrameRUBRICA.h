#pragma once

#include "addressbook/ContactSearchClause.h"
#include "common/ui/Page.h"

#include <functional>

class ContactGridView;
class ContactRowActions;
class PageFrame;
class PictureButton;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

// The address-book page (key "RUBRICA"): the contacts with their channel
// icons and count, searchable by words and sortable by a heading click.
class FrameRUBRICA : public Page {
    Q_OBJECT
public:
    // The key this page is shown and asked for by.
    static constexpr QLatin1String Key{"RUBRICA"};

    explicit FrameRUBRICA(PageHost &host, QWidget *parent = nullptr);
    ~FrameRUBRICA() override;

    // The one load of every contact list (this page's SGridRUBRICA and the
    // recipient picker's): fills it with the contacts matching `where` (all
    // with an empty one), sets this page's count and the count of the last
    // load whichever list was filled and, when `altrafinestra` is given,
    // writes the same count text there. A failure shows "Errore" with the
    // engine's text and leaves the list as it was.
    bool CaricaRubrica(ContactGridView *griglia, const ContactSearchClause &where = {},
                       QLabel *altrafinestra = nullptr);
    // This page's list with every contact (the navigation item's load).
    bool CaricaRubrica();
    // Runs the search of the search box.
    void CercaContatti();

    // Page switching: not a search any more, the search text greyed.
    void prepareAndShow() override;

    // Rows loaded by the last CaricaRubrica, whichever list it filled.
    int RubricaContactCount() const { return m_contactCount; }
    // The words of the last search run (what deleting the searched contacts uses).
    const QStringList &rubricaSearchWords() const { return m_searchWords; }

    ContactGridView *SGridRUBRICA() const { return m_grid; }
    QLineEdit *FRAMERUBRICA_Cerca_tbx() const { return m_search; }
    PageFrame *frame() const { return m_frame; }
    QProgressBar *ImportazioneDaRubricaWindowsProgressBar() const { return m_progress; }
    // Runs `work` with the page's progress bar on view from 0 to `maximum`
    // (not shown when that is 0): each step sets its value and its text,
    // `caption` + the percentage (halves to even, or truncated) + "%"; the
    // bar is hidden when the work ends. Without a page the work runs alone.
    enum class Rounding { HalvesToEven, Truncated };
    using ProgressStep = std::function<void(qint64 value)>;
    static void withProgress(FrameRUBRICA *page, qint64 maximum, const QString &caption, Rounding rounding,
                             const std::function<void(const ProgressStep &)> &work);
    // The list's menu, icon clicks and deletions.
    ContactRowActions *rowActions() const { return m_rowActions; }

signals:
    // The bottom band's buttons (their dialogs live elsewhere).
    void csvImportRequested();
    void addressBookImportRequested();
    void csvExportRequested();

private:
    // The page's sections, made by the constructor in this order.
    void buildInstructions(QVBoxLayout *column);
    void buildSearchRow(QVBoxLayout *column);
    void buildContactList(QVBoxLayout *column);
    void buildCountRow(QVBoxLayout *column);
    // The bottom band's import and export buttons, from the left.
    QList<PictureButton *> buildBand();
    void connectBand(const QList<PictureButton *> &band);
    void connectSearch();

    void setSearchTextColor(const QColor &color);

    PageFrame *m_frame;
    ContactGridView *m_grid;
    QLineEdit *m_search;
    PictureButton *m_findButton;
    PictureButton *m_wabButton;
    QLabel *m_count;
    QLabel *m_instructions;
    QProgressBar *m_progress;
    int m_contactCount = 0;
    QStringList m_searchWords;
    ContactRowActions *m_rowActions = nullptr;
};
