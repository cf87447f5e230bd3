#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

// The Hunspell dictionaries installed in some folders: each language whose .aff and .dic are
// both in one of them, by the name of the files ("it_IT"), from the first folder that holds it.
class Dictionaries {
public:
    // Where the platform's dictionaries are installed, the first looked in first: a file for
    // each platform defines it (dictionaryfolders_*.cpp), and a build without Hunspell looks
    // nowhere.
    static QStringList systemFolders();

    // The disabled line that the spelling menu shows where none is found: what the platform's
    // user can do about it.
    static QString noneFoundText();

    // Calls `open` with the paths of the language's .aff and .dic in `folder` as Hunspell can
    // open them: it takes narrow paths, which it hands to the C library.
    static void openFiles(const QString &folder, const QString &language,
                          const std::function<void(const char *affix, const char *words)> &open);

    explicit Dictionaries(const QStringList &folders = systemFolders());

    // Sorted by name.
    const QStringList &languages() const { return languages_; }
    // The folder that holds the language's .aff and .dic; empty where none does.
    QString folderOf(const QString &language) const { return folders_.value(language); }

    // The language to check: Italian where a dictionary for it is installed, since the program
    // and its users speak Italian (it_IT before the other Italian ones); otherwise the
    // locale's, by its name ("de_DE") or else its language ("de_AT" takes de_DE); otherwise
    // none, an empty string.
    static QString preferred(const QStringList &languages, const QString &localeName);

private:
    QStringList languages_;
    QHash<QString, QString> folders_;
};
