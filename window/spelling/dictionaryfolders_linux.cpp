#include "window/spelling/dictionaries.h"

#include <QDir>
#include <QFile>

// Where Debian's hunspell-* packages put them, then the older myspell folders that Hunspell's
// own tool also reads.
QStringList Dictionaries::systemFolders()
{
    return {QStringLiteral("/usr/share/hunspell"), QStringLiteral("/usr/share/myspell"),
            QStringLiteral("/usr/share/myspell/dicts")};
}

// Short enough to keep the menu within the window's width.
QString Dictionaries::noneFoundText()
{
    return QStringLiteral("Nessun dizionario: installare hunspell-it");
}

void Dictionaries::openFiles(const QString &folder, const QString &language,
                             const std::function<void(const char *, const char *)> &open)
{
    const QDir dir(folder);
    open(QFile::encodeName(dir.filePath(language + QStringLiteral(".aff"))).constData(),
         QFile::encodeName(dir.filePath(language + QStringLiteral(".dic"))).constData());
}
