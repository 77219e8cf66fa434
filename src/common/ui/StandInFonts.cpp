/*
 * Registers substitute font files for this process, unless a Tahoma family is already known in any
 * letter case.
 */
#include "common/ui/StandInFonts.h"

#include <QFileInfo>
#include <QFontDatabase>

QStringList standInFontFiles()
{
    return {QStringLiteral("/usr/share/wine/fonts/tahoma.ttf"), QStringLiteral("/usr/share/wine/fonts/tahomabd.ttf")};
}

QStringList registerStandInFonts()
{
    QStringList registered;
    if (QFontDatabase::families().contains(QStringLiteral("Tahoma"), Qt::CaseInsensitive))
        return registered;
    for (const QString &file : standInFontFiles()) {
        // Each file is tried by itself, so one can be registered without the other;
        // addApplicationFont returns -1 on failure.
        if (QFileInfo(file).isFile() && QFontDatabase::addApplicationFont(file) >= 0)
            registered << file;
    }
    return registered;
}
