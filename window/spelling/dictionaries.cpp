#include "window/spelling/dictionaries.h"

#include <QDir>
#include <QFileInfo>

Dictionaries::Dictionaries(const QStringList &folders)
{
    for (const QString &folder : folders) {
        const QDir dir(folder);
        for (const QFileInfo &affix : dir.entryInfoList({QStringLiteral("*.aff")}, QDir::Files | QDir::Readable)) {
            const QString language = affix.completeBaseName();
            if (!folders_.contains(language) && QFileInfo(dir.filePath(language + QStringLiteral(".dic"))).isReadable())
                folders_.insert(language, folder);
        }
    }
    languages_ = folders_.keys();
    languages_.sort();
}

QString Dictionaries::preferred(const QStringList &languages, const QString &localeName)
{
    const auto firstOf = [&languages](const QString &language) -> QString {
        const QString prefix = language + QLatin1Char('_');
        for (const QString &installed : languages) {
            if (installed == language || installed.startsWith(prefix))
                return installed;
        }
        return {};
    };
    if (languages.contains(QStringLiteral("it_IT")))
        return QStringLiteral("it_IT");
    if (QString italian = firstOf(QStringLiteral("it")); !italian.isEmpty())
        return italian;
    if (languages.contains(localeName))
        return localeName;
    const QString language = localeName.section(QLatin1Char('_'), 0, 0);
    return language.isEmpty() ? QString() : firstOf(language);
}
