#pragma once

#include "common/AppState.h"
#include "common/ui/Page.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The configuration page: the Documents database or a shared database file,
// taking effect at the next start.
class FrameCONFIGURAZIONE : public Page {
    Q_OBJECT
public:
    // The key this page is shown and asked for by.
    static constexpr QLatin1String Key{"CONFIGURAZIONE"};

    explicit FrameCONFIGURAZIONE(PageHost &host, QWidget *parent = nullptr);

    void leaving() override;
    void prepareAndShow() override;

    // Start-up's choice, shown as option and path without a click's effects:
    // they have been applied already.
    void showLocation(const DatabaseLocation &location);

    void opt_db_normal_Click();
    void opt_db_shared_Click();
    void btn_db_sfoglia_Click();
    void FrameCONFIGURAZIONE_Ok_butt_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showPathControls(bool visible);

    QRadioButton *m_normal;
    QRadioButton *m_shared;
    QButtonGroup *m_options;
    QLabel *m_normalLabel;
    QLabel *m_sharedLabel;
    QLineEdit *m_path;
    QPushButton *m_browse;
    QPushButton *m_ok;
};
