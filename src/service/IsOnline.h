#pragma once

#include "common/SiteUrl.h"

#include <QUrl>

// Connectivity probe: true when the product web site answers an HTTP GET with
// any status (redirects included, not followed); false on no answer within
// 10 seconds. Blocks the caller while it waits.
bool IsOnline();
bool IsOnline(const QUrl &url, int timeoutMs);
