#pragma once

#include "common/ui/Page.h"

class QProgressBar;

// The transmission's progress page: one bar from 0 to 100 with its percentage.
class FrameINVIOINCORSO : public Page {
    Q_OBJECT
public:
    // The key this page is shown and asked for by.
    static constexpr QLatin1String Key{"INVIOINCORSO"};

    explicit FrameINVIOINCORSO(PageHost &host, QWidget *parent = nullptr);

    QProgressBar *progressBar() const { return m_bar; }
    void prepareAndShow() override;

private:
    QProgressBar *m_bar;
};
