/*
 * Decides whether closing needs a question and supplies its wording.
 */
#include "app/CloseDecision.h"

namespace CloseDecision {

Action decide(bool upgrading, bool withoutAsking, bool queueEmpty)
{
    // One true flag is enough to close; the question needs all three false, so an empty queue
    // never asks.
    if (upgrading || withoutAsking || queueEmpty)
        return Action::Close;
    return Action::Ask;
}

QString questionTitle() { return QStringLiteral("Avviso"); }

QString questionText()
{
    return QStringLiteral("Ci sono dei messaggi in attesa di essere spediti.\r\n"
                          "Si desidera uscire comunque?\r\n"
                          "Sarà possibile spedirli al prossimo accesso.");
}

} // namespace CloseDecision
