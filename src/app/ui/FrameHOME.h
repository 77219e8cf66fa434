#pragma once

#include "common/ui/Page.h"

// The welcome page the main window opens on.
class FrameHOME : public Page {
    Q_OBJECT
public:
    // The key this page is shown and asked for by.
    static constexpr QLatin1String Key{"HOME"};

    explicit FrameHOME(PageHost &host, QWidget *parent = nullptr);
};
