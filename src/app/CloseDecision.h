#pragma once

#include <QString>

// Whether closing the main window asks first. Queued rows stay in the
// database; the question only warns that they have not gone out yet.
namespace CloseDecision {

enum class Action { Close, Ask };

// upgrading: the upgrade is closing the program; withoutAsking: the start-up
// password prompt was left; queueEmpty: the last count found no row.
Action decide(bool upgrading, bool withoutAsking, bool queueEmpty);

QString questionTitle();
QString questionText();

} // namespace CloseDecision
