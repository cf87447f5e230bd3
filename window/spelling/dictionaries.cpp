#include "window/spelling/dictionaries.h"

#include <QDir>
#include <QFileInfo>

#include <utility>

QString Dictionaries::systemFolder()
{
    return QStringLiteral("/usr/share/hunspell");
}

Dictionaries::Dictionaries(QString folder)
    : folder_(std::move(folder))
{
#ifndef VELMORA_HAVE_HUNSPELL
    return;
#endif
    const QDir dir(folder_);
    for (const QFileInfo &affix : dir.entryInfoList({QStringLiteral("*.aff")}, QDir::Files | QDir::Readable, QDir::Name)) {
        if (QFileInfo(dir.filePath(affix.completeBaseName() + QStringLiteral(".dic"))).isReadable())
            languages_.append(affix.completeBaseName());
    }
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
