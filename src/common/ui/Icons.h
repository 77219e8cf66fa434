#pragma once

#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QRectF>
#include <QString>

// The program's own pictures, drawn at run time so no image file has to ship.
namespace Icons {

enum class Glyph {
    AddressBook, // image list 0
    Contact, // 1: a contact (new contact, edit contact)
    People, // 2
    Letter, // 3
    Sms, // 4
    Fax, // 5
    Email, // 6
    Outbox, // 7
    Sent, // 8
    Delete, // 9
    Search, // 10
    Csv, // 11
    Edit, // 12
    Home,
    Sending,
    Password,
    Configuration,
    AddFile,
    AddRecipient,
    ImportCsv,
    ExportCsv,
    ImportAddressBook,
};

// A square picture of the glyph, `size` pixels wide.
QPixmap pixmap(Glyph glyph, int size = 16);
QIcon icon(Glyph glyph);

// The main window's image list (the icons of the navigation bar and of the
// lists' popup menus), by position 0 to 12; a null icon elsewhere.
QIcon imageList(int index);
int imageListCount();

// The glyph of a page's title band, by page key.
Glyph pageGlyph(const QString &pageKey);

// The picture of a frame's bottom-band button ("Ok", "Annulla", "Indietro"):
// 40 pixels high, 70 wide for "Ok", 100 for the longer captions, with the
// caption drawn in.
QPixmap bandButton(const QString &caption);
// The caption's font on a band button, and where the caption is drawn in it:
// the whole caption fits there.
QFont bandButtonFont(const QString &caption);
QRectF bandButtonCaptionRect(const QString &caption);

} // namespace Icons
