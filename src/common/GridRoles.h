#pragma once

#include <Qt>

// Item roles shared by the list models of the archive and address-book grids.
namespace GridRoles {
enum : int {
    // The record's ID on every cell of its row; 0 on group headings and on
    // channel icons that stand for a missing channel.
    IdRole = Qt::UserRole + 1,
    // True on every cell of a group heading row.
    GroupHeaderRole,
    // Left indent of the cell's text, in pixels.
    IndentRole,
    // Index of the cell's picture in its image list (contact channel icons).
    ImageIndexRole,
    // The cell's text as stored, line breaks included (the display role
    // shows it on one line).
    StoredTextRole,
};
}
