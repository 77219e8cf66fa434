#include "platform/FileFilter.h"

#include <QRegularExpression>

namespace {

QStringList filterPieces(const QString &filter)
{
    static const QRegularExpression separators(QStringLiteral("[|:]"));
    return filter.split(separators);
}

} // namespace

QList<FileType> parseFileFilter(const QString &filter)
{
    const QStringList pieces = filterPieces(filter);
    QList<FileType> types;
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

QString filterPair(const QString &filter, int position)
{
    if (filter.isEmpty() || position < 1)
        return QString();
    const QStringList pieces = filterPieces(filter);
    const qsizetype at = 2 * qsizetype(position - 1);
    if (at + 1 >= pieces.size())
        return QString();
    return pieces.at(at) + QChar(0) + pieces.at(at + 1);
}
