#pragma once

#include "common/ui/Page.h"

class PageFrame;
class QLabel;
class QLineEdit;

// A page whose contents come later: its frame, title and the hidden labels
// and boxes that its page steps reset, so every key can be shown already.
class PlaceholderPage : public Page {
    Q_OBJECT
public:
    PlaceholderPage(const QString &key, PageHost &host, QWidget *parent = nullptr);

    PageFrame *frame() const { return m_frame; }

    void leaving() override;
    void prepareAndShow() override;

private:
    PageFrame *m_frame;
    QLabel *m_reopenedId = nullptr;
    QLineEdit *m_deliveryBox = nullptr;
    QLabel *m_contactTitle = nullptr;
    QLabel *m_editId = nullptr;
};
