#pragma once

#include <QString>

// The Italian message for a failed web-service result "KO - nnn": the code is
// read from characters 6 to 8; an unknown or missing code gives the generic
// message with the product web site's address.
QString ServiceErrorText(const QString &result);
