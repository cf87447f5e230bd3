#include "window/spelling/dictionaries.h"

// Where Debian's hunspell-* packages put them, then the older myspell folders that Hunspell's
// own tool also reads.
QStringList Dictionaries::systemFolders()
{
    return {QStringLiteral("/usr/share/hunspell"), QStringLiteral("/usr/share/myspell"),
            QStringLiteral("/usr/share/myspell/dicts")};
}
