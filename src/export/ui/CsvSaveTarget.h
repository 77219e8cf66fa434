#pragma once

#include <QString>

class cCommonDialog;
class QWidget;

// The save step shared by the CSV export dialogs: the save dialog of the
// program's file chooser object, the ".csv" rule on its answer, and, when the
// rule changed the name into one that exists, the question the dialog could
// not ask. Returns the path to write, or "" when nothing is to be written
// (cancelled, or the replacement refused).
QString chooseCsvSavePath(QWidget *parent, cCommonDialog &dialog, const QString &proposedName,
                          const QString &questionTitle);
