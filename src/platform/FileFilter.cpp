/*
 * Turns a dialog's filter text into pairs of description and wildcards, and writes one such pair
 * back as text with a NUL between the halves.
 */
#include "platform/FileFilter.h"

#include <QRegularExpression>

QList<FileType> parseFileFilter(const QString &filter)
{
    static const QRegularExpression separators(QStringLiteral("[|:]"));
    const QStringList pieces = filter.split(separators);
    QList<FileType> types;
    // The split keeps empty pieces, so the pairs stay aligned; "A|*.a|B" gives one type and leaves
    // B out.
    for (qsizetype i = 0; i + 1 < pieces.size(); i += 2) {
        FileType type;
        type.description = pieces.at(i).trimmed();
        for (const QString &p : pieces.at(i + 1).split(QLatin1Char(';'))) {
            const QString pattern = p.trimmed();
            if (pattern.isEmpty())
                continue;
            type.patterns << (pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern);
        }
        if (type.patterns.isEmpty())
            type.patterns << QStringLiteral("*");
        types << type;
    }
    return types;
}

QString fileTypeFilterText(const FileType &type)
{
    return type.description + QChar(0) + type.patterns.join(QLatin1Char(';'));
}
