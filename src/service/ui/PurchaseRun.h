#pragma once

class Form1;

// The "Acquista Ricariche" item's action: the purchase dialog, made for this
// opening alone.
void AcquistaRicariche(Form1 &mainWindow);
