#pragma once

#include "common/ui/FramedDialog.h"

class PageHost;
class QLineEdit;
class QProgressBar;
class QRadioButton;

// The address book's CSV export dialog ("Esporta file CSV"): every contact,
// or those matching its own search words, written to a file chosen in the
// save dialog. Modal; it closes after a successful export.
class frmexportCSV : public FramedDialog {
    Q_OBJECT
public:
    explicit frmexportCSV(PageHost &host, QWidget *parent = nullptr);

    // Ok: the save dialog, then the export of the chosen option.
    void cmdOK_Click();

    QRadioButton *all_opt() const { return m_all; }
    QRadioButton *ricerca_opt() const { return m_search; }
    QLineEdit *txtricerca() const { return m_words; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setSearchBoxEnabled(bool enabled);

    PageHost &m_host;
    QRadioButton *m_all;
    QRadioButton *m_search;
    QLineEdit *m_words;
    QProgressBar *m_progress;
};

// The export band button's action: the dialog, modal over the main window.
void OpenCsvExportDialog(PageHost &host);
