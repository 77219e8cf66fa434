#pragma once

#include "common/Result.h"
#include "common/ui/FramedDialog.h"

class PageHost;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

// "Crea il file csv": writes the sent archive, of all types or one, whole or
// only what matches a search text, to a CSV file. The sent page opens it
// modally with the text of its search box.
class frmexportInviatiCSV : public FramedDialog {
    Q_OBJECT
public:
    frmexportInviatiCSV(PageHost &host, const QString &InviatiTesto, QWidget *parent = nullptr);

    QRadioButton *ricerca_opt() const { return m_ricerca; }
    QRadioButton *all_opt() const { return m_all; }
    QLineEdit *txtricerca() const { return m_search; }
    QComboBox *cmbmsgType() const { return m_type; }
    QProgressBar *progbar() const { return m_progress; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The dialog's sections, made by the constructor in this order.
    void buildSearchOption(QWidget *body);
    void buildAllOption(QWidget *body);
    // A click on an option's text is a click on the option (see eventFilter).
    void makeOptionTextsClickable();
    void buildProgressBar(QWidget *body);
    // The type list; returns its heading.
    QLabel *buildTypeChoice(QWidget *body);
    void layOutBody(QWidget *body, QLabel *typeLabel);
    void buildButtons();
    void connectOptions();
    void setKeyboardOrder();

    void Form_Load(const QString &InviatiTesto);
    void all_opt_Click();
    void ricerca_opt_Click();
    void cmdOK_Click();
    Status EsportaConRicerca(const QString &key);
    Status EsportaIncondizionato(const QString &key);
    Status runExport(const QString &key, bool filtered, const QString &searchText);
    void setSearchBoxEnabled(bool enabled);

    PageHost &m_host;
    QString m_exportPath;
    QRadioButton *m_ricerca;
    QLabel *m_ricercaLabel;
    QLineEdit *m_search;
    QRadioButton *m_all;
    QLabel *m_allLabel;
    QProgressBar *m_progress;
    QComboBox *m_type;
};
