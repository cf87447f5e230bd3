#include "window/spelling/dictionaries.h"

#include <QCoreApplication>
#include <QDir>

// Windows has no shared place for them: they are installed beside the program.
QStringList Dictionaries::systemFolders()
{
    return {QCoreApplication::applicationDirPath() + QStringLiteral("/dictionaries")};
}

// No package to name: the zip brings its dictionary along.
QString Dictionaries::noneFoundText()
{
    return QStringLiteral("Nessun dizionario trovato");
}

// Hunspell built with MinGW opens a path with fopen, which reads it in the ANSI code page (it
// takes UTF-8 after \\?\ only where built with MSVC), and a folder named outside that code
// page, as a user's home folder may be, would not open. Its files are opened by their names
// from inside the folder instead.
void Dictionaries::openFiles(const QString &folder, const QString &language,
                             const std::function<void(const char *, const char *)> &open)
{
    const QString affix = language + QStringLiteral(".aff");
    const QString words = language + QStringLiteral(".dic");
    const QString current = QDir::currentPath();
    if (!QDir::setCurrent(folder)) {
        const QDir dir(folder);
        open(dir.filePath(affix).toLocal8Bit().constData(), dir.filePath(words).toLocal8Bit().constData());
        return;
    }
    open(affix.toLocal8Bit().constData(), words.toLocal8Bit().constData());
    QDir::setCurrent(current);
}
