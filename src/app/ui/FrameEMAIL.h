#pragma once

#include "common/ui/Page.h"

// Tells the user that e-mail goes out from the address book.
class FrameEMAIL : public Page {
    Q_OBJECT
public:
    // The key this page is shown and asked for by.
    static constexpr QLatin1String Key{"EMAIL"};

    explicit FrameEMAIL(PageHost &host, QWidget *parent = nullptr);
};
