#pragma once

#include "common/ui/Page.h"

class PageFrame;

// A page whose contents come later: its frame, title and the hidden labels
// and boxes that page switching resets, so every key can be shown already.
class PlaceholderPage : public Page {
    Q_OBJECT
public:
    PlaceholderPage(const QString &key, Form1 *mainWindow, QWidget *parent = nullptr);

    PageFrame *frame() const { return m_frame; }

private:
    PageFrame *m_frame;
};
