#pragma once

#include <QList>
#include <QMessageBox>
#include <QString>
#include <memory>

class QWidget;

// Every message box of the program goes through here, so tests can pre-answer
// boxes instead of hanging on a modal one. Buttons read in Italian.
class MessageBox {
public:
    enum Icon { NoIcon, Information, Warning, Critical, Question };

    static QMessageBox::StandardButton show(QWidget *parent, const QString &title, Icon icon, const QString &text,
                                            QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                            QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

    // A box without a title of its own carries the program's title.
    static QString programTitle() { return QStringLiteral("Calvento Revo"); }

    // The box `show` runs: Italian buttons, wide enough for its whole title,
    // its text passed through shownText.
    static std::unique_ptr<QMessageBox> build(QWidget *parent, const QString &title, Icon icon, const QString &text,
                                              QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                              QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    // The text as a box shows it: a line longer than MaxLineLength (a path
    // read from a damaged file, say) keeps its start and its end around "…",
    // as laying out megabytes of text would freeze the program.
    static QString shownText(const QString &text);
    static constexpr int MaxLineLength = 300;

    // Test seam. While test mode is on no box opens: each call is recorded and
    // answered with the next queued answer, or with the default (else first) button.
    struct Shown {
        QString title;
        Icon icon;
        QString text;
    };
    static void setTestMode(bool on);
    static bool testMode();
    static void preAnswer(QMessageBox::StandardButton answer);
    static QList<Shown> &shown();
    static void clear();
};
