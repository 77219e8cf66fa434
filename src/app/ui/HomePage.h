#pragma once

#include "app/ui/Page.h"

// The welcome page the main window opens on.
class HomePage : public Page {
    Q_OBJECT
public:
    explicit HomePage(Form1 *mainWindow, QWidget *parent = nullptr);
};
