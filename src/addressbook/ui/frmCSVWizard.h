#pragma once

#include "addressbook/CsvReader.h"
#include "common/Result.h"
#include "common/ui/FramedDialog.h"

#include <QList>
#include <QStringList>

class CsvMappingModel;
class PageHost;
class PictureButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;

// The CSV import wizard ("Importa file CSV"). Step 1: the file and whether
// its first line names the fields. Step 2: one mapping row per non-empty
// first-line value, each choosing the address-book field of that column;
// Ok imports, reports, shows the reloaded address book and closes.
class frmCSVWizard : public FramedDialog {
    Q_OBJECT
public:
    explicit frmCSVWizard(PageHost &host, QWidget *parent = nullptr);

    // The folder of the working copy temp.csv (the data folder's temp).
    QString Calventodir;

    // True when the file part's text after its last "." (the whole part
    // without one) is exactly "csv".
    static bool iscsv(const QString &percorso);
    static bool FileExist(const QString &asPath);
    // The text after the last path separator.
    static QString TrimPath(const QString &asPath);

    // Makes the working copy Calventodir/temp.csv, a byte copy of the file,
    // and returns its path; or the message saying why it could not. The copy
    // is written under a new name and then takes the place of temp.csv, so
    // choosing temp.csv itself copies it onto itself unharmed.
    Result<QString> PreparaFileTemp(const QString &path) const;
    // "" for a file that holds nothing at all, else "non vuoto".
    static QString FileVuoto(const QString &path);

    void Button_OK_Click();
    void button_back_Click();
    void ScegliFileCSV();

    bool inStepOne() const { return m_stepOne; }
    QLineEdit *filetxt() const { return m_path; }
    QCheckBox *check_header() const { return m_header; }
    QTableView *campi_vbalgrid() const { return m_grid; }
    CsvMappingModel *mapping() const { return m_model; }
    QProgressBar *progbar() const { return m_progress; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void InizializzaWizard();
    void showStep(bool one);
    void fitFirstColumn();
    void CaricaCampiFile(const QString &path);
    // The import run: false when it stopped at a question, found no
    // contact or failed (the wizard then stays in step 2).
    bool ImportaContatti();

    PageHost &m_host;
    bool m_stepOne = true;
    bool m_failed = false;
    QString m_logFailure; // the system's text when the log could not be written
    QString m_logPath;
    QString m_chosenPath;
    QString m_copyPath;
    CsvReader::Survey m_survey; // of the working copy, as the rows show it
    QList<int> m_columns;

    QLabel *m_intro;
    QLineEdit *m_path;
    PictureButton *m_browse;
    QCheckBox *m_header;
    QLabel *m_mappingTitle;
    QTableView *m_grid;
    CsvMappingModel *m_model;
    QProgressBar *m_progress;
    QPushButton *m_back;
};

// The address-book page's "Importa da file CSV": the wizard, modal.
void OpenCsvImportWizard(PageHost &host);
