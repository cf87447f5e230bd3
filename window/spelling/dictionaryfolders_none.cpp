#include "window/spelling/dictionaries.h"

// Without Hunspell there is nothing to read a dictionary with.
QStringList Dictionaries::systemFolders()
{
    return {};
}

QString Dictionaries::noneFoundText()
{
    return QStringLiteral("Nessun dizionario trovato");
}

// The stand-in for Hunspell reads no file.
void Dictionaries::openFiles(const QString &, const QString &,
                             const std::function<void(const char *, const char *)> &open)
{
    open("", "");
}
