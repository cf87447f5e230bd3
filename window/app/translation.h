#pragma once

// Loads Qt's own Italian texts (context menus, standard buttons), so that the whole interface
// speaks Italian. Returns false where the translation is not installed; the program runs on.
bool installQtItalian();
