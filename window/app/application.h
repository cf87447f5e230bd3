#pragma once

// The program's QApplication. Where Qt cannot open a display it would abort with advice to
// reinstall; here the program says in one line what is missing and ends with status 1. A
// scale factor out of all reason is set aside, in one line too, and the program starts.

#include <QApplication>

#include <memory>

// Qt's messages while the application is made are held back, and passed on once it exists.
std::unique_ptr<QApplication> openApplication(int &argc, char **argv);

// The session's end is agreed from now on. A desktop that ends the session takes its display
// down a few milliseconds later, perhaps before the program is gone, and Qt then ends the
// process with status 1 and a warning: it ends with 0, silently, as it was about to.
void endWithSession();
