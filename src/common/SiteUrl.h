#pragma once

#include <QUrl>

// The product web site as a full URL; an address set without a scheme means http.
QUrl siteUrl();
