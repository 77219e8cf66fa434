#pragma once

#include <QIcon>
#include <QList>

// The ten 20 x 20 pictures of the contact lists' channel columns: for mobile,
// e-mail, fax, postal address and landline (in that order) one picture for a
// present channel (even index) and one for a missing one (the next, odd index).
QList<QIcon> contactChannelImages();
