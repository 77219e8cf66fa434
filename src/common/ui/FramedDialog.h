#pragma once

#include "common/ui/Icons.h"

#include <QDialog>

class PageFrame;
class QPushButton;

// A dialog in the program's common frame: the title band with its icon and
// title, the body for the dialog's controls, and the picture buttons "Ok"
// (rightmost) and "Annulla" in the bottom band. Modal unless told otherwise.
// Escape acts as the Annulla of QDialog (reject), or, for the windows that
// close only through their buttons and close box, not at all. The rule is
// each window's own and may change with its state: a window whose Annulla
// is gone from a step on leaves only the close box from that step.
class FramedDialog : public QDialog {
    Q_OBJECT
public:
    // The border of most dialogs: fixed, a title and a close box only.
    static constexpr Qt::WindowFlags FixedBorder
        = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    // The login prompts' border: a title and a close box.
    static constexpr Qt::WindowFlags TitleAndCloseBox
        = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

    enum class Escape { Rejects, Ignored };

    FramedDialog(const QString &objectName, const QString &windowTitle, const QString &frameTitle, Icons::Glyph glyph,
                 Qt::WindowFlags flags, QWidget *parent = nullptr);

    PageFrame *frame() const { return m_frame; }
    QWidget *body() const;
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

protected:
    // "Ok" named `okName` and "Annulla" named `cancelName`, neither of them a
    // default button: Enter belongs to each dialog's own rule. Each dialog
    // connects them to its own actions.
    void addOkCancel(const QString &okName, const QString &cancelName = QStringLiteral("Button_Annulla"));
    void setEscape(Escape rule) { m_escape = rule; }

    void keyPressEvent(QKeyEvent *event) override;

private:
    PageFrame *m_frame;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    Escape m_escape = Escape::Rejects;
};
