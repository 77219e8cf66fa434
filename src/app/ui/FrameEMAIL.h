#pragma once

#include "common/ui/Page.h"

// Tells the user that e-mail goes out from the address book.
class FrameEMAIL : public Page {
    Q_OBJECT
public:
    explicit FrameEMAIL(PageHost *mainWindow, QWidget *parent = nullptr);
};
