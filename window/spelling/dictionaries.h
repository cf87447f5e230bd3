#pragma once

#include <QString>
#include <QStringList>

// The Hunspell dictionaries installed in one folder: each language whose .aff and .dic are
// both there, by the name of the files ("it_IT").
class Dictionaries {
public:
    // Where Debian's hunspell-* packages put them.
    static QString systemFolder();

    explicit Dictionaries(QString folder = systemFolder());

    const QString &folder() const { return folder_; }
    // Sorted by name.
    const QStringList &languages() const { return languages_; }

    // The language to check: Italian where a dictionary for it is installed, since the program
    // and its users speak Italian (it_IT before the other Italian ones); otherwise the
    // locale's, by its name ("de_DE") or else its language ("de_AT" takes de_DE); otherwise
    // none, an empty string.
    static QString preferred(const QStringList &languages, const QString &localeName);

private:
    QString folder_;
    QStringList languages_;
};
