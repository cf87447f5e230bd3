#include "window/spelling/dictionaries.h"

#include <QCoreApplication>

// Windows has no shared place for them: they are installed beside the program.
QStringList Dictionaries::systemFolders()
{
    return {QCoreApplication::applicationDirPath() + QStringLiteral("/dictionaries")};
}
