#pragma once

class QApplication;

// Names, language and window-title rule of the program's application object.
// Window titles stay exactly as each window sets them: the window system is
// given no application name to append to them.
void setUpApplication(QApplication &app);
