#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One entry of a file dialog's type list: what the user reads, and the
// wildcards it stands for.
struct FileType {
    QString description;
    QStringList patterns;
};

// Reads a filter text "description|pattern|description|pattern…" for the
// dialog's type list. Both "|" and ":" separate, so a ":" inside a
// description shifts every later pair. For the list each piece is trimmed, a
// pattern joins several wildcards with ";", and "*.*" stands for "*" (every
// file, with or without an extension). A description left without a pattern
// at the end is dropped.
QList<FileType> parseFileFilter(const QString &filter);

// The entry at `position` (from 1) as the filter text writes it, untouched:
// its description, one NUL, its pattern, blanks and "*.*" included. Empty
// when the text has no such entry.
QString filterPair(const QString &filter, int position);
