#include "window/spelling/dictionaries.h"

// Without Hunspell there is nothing to read a dictionary with.
QStringList Dictionaries::systemFolders()
{
    return {};
}
