/*
 * Decides which paths an attachment list may take and words its Italian messages. Nothing here
 * looks at the disk or keeps state, so callers find out for themselves whether a file exists.
 */
#include "compose/Attachments.h"

QString Attachments::dialogFilter()
{
    // Labels and patterns alternate between the "|" signs and must stay paired. A ";" separates
    // patterns, but in the Office labels it is plain text.
    return QStringLiteral(
        "All Files (*.*)|*.*|Formati CAD|*.dwf;*.dwg;*.dxf;*.rml;*.ipt;*.iam;*.idw|Adobe Postscript|*.ps;*.eps|"
        "Adobe PDF|*.pdf|Documenti HTML|*.htm;*.html|File di testo|*.txt;*.log|"
        "Microsoft Word 97; 2000; XP; 2003|*.doc;*.rtf;*.wks;*.wri|Microsoft Excel 97; 2000; XP; 2003|*.xls;*.csv|"
        "Microsoft PowerPoint 97; 2000; XP; 2003|*.pps;*.ppt|Formati grafici|"
        "*.bmp;*.fax;*.gif;*.ico;*.jpeg;*.jpg;*.pcd;*.pcds;*.pcx;*.png;*.psd;*.tga;*.tiff;*.wmf");
}

bool Attachments::canAttach(const QString &path) { return !path.isEmpty() && !path.contains(QLatin1Char(';')); }

QString Attachments::refusalText(const QString &path)
{
    return QStringLiteral("Il file ") + path
           + QStringLiteral(" non può essere allegato: il percorso contiene un punto e virgola.");
}

QString Attachments::missingFileText(const QString &path)
{
    return QStringLiteral("Il file ") + path + QStringLiteral(" Non esiste, impossibile aprirlo");
}
