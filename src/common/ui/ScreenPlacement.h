#pragma once

class QWidget;

// Moves a top-level window so that it stands centred on its screen's
// available area (see centredTopLeft): the frame starts inside that area.
void centreOnScreen(QWidget *window);
