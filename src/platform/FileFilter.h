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

// Reads a filter text "description|pattern|description|pattern…". Both "|" and
// ":" separate, so a ":" inside a description shifts every later pair. Each
// piece is trimmed; a pattern joins several wildcards with ";"; "*.*" reads as
// "*" (every file, with or without an extension). A description left without a
// pattern at the end is dropped.
QList<FileType> parseFileFilter(const QString &filter);

// The filter text of one type: description, NUL, pattern as written.
QString fileTypeFilterText(const FileType &type);
