#pragma once

#include "common/ui/Page.h"

// The welcome page the main window opens on.
class FrameHOME : public Page {
    Q_OBJECT
public:
    explicit FrameHOME(PageHost *mainWindow, QWidget *parent = nullptr);
};
