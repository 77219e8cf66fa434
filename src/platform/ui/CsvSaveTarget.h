#pragma once

#include <QString>

class cCommonDialog;
class QWidget;

// The save step shared by the CSV export dialogs, in two halves: the save
// dialog of the program's file chooser object, then the ".csv" rule on its
// answer and, when the rule changed the name into one that exists, the
// question the dialog could not ask. A dialog that may still write nothing
// after the save dialog (no option chosen) decides that between the two.

// Shows the save dialog proposing `proposedName`; the name chosen, "" when
// cancelled.
QString askCsvSaveName(QWidget *parent, cCommonDialog &dialog, const QString &proposedName);
// The path to write for a chosen name, "" when the replacement is refused.
QString csvSavePath(QWidget *parent, const QString &chosen, const QString &questionTitle);
// Both halves: the path to write, or "" when nothing is to be written.
QString chooseCsvSavePath(QWidget *parent, cCommonDialog &dialog, const QString &proposedName,
                          const QString &questionTitle);
