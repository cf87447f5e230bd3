#pragma once

// The program's QApplication. Where Qt cannot open a display it would abort with advice to
// reinstall; here the program says in one line what is missing and ends with status 1. A
// scale factor out of all reason is set aside, in one line too, and the program starts.

#include <QApplication>

#include <memory>

// Qt's messages while the application is made are held back, and passed on once it exists.
std::unique_ptr<QApplication> openApplication(int &argc, char **argv);
