#pragma once

#include <QStringList>

class QWidget;

// The one error box of an OK action: "Errore:" and every failure, critical
// icon, title "Operazione non eseguita".
void ShowErrorList(QWidget *parent, const QStringList &failures);
