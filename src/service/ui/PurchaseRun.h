#pragma once

class QWidget;

// The "Acquista Ricariche" item's action: the purchase dialog over `parent`,
// made for this opening alone and gone, with what was typed, when it closes.
void AcquistaRicariche(QWidget *parent);
