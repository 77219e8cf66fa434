#pragma once

#include "platform/Launcher.h"

#include <QList>
#include <QUrl>

// What the program asked the desktop to open while the launcher records.
inline QList<QUrl> openedUrls()
{
    QList<QUrl> urls;
    for (const Launcher::Request &r : Launcher::recorded())
        if (r.kind == Launcher::Request::Open)
            urls << r.url;
    return urls;
}
