#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <optional>
#include <string>

class Dictionaries;
class Hunspell;

// Checks words against one dictionary, the user's personal word list and the words ignored
// in this run, in every slot alike. It only reads: the dictionary, and the personal word list
// that the desktop keeps for Enchant's users (~/.config/enchant/<language>.dic, under
// XDG_CONFIG_HOME where that is set), which it never writes.
//
// Words come as typed, as logic/words.h finds them: either apostrophe, composed or decomposed
// accents. Each is checked as the dictionary writes it: NFC, ' for U+2019, in the dictionary's
// own encoding.
class SpellChecker : public QObject {
    Q_OBJECT

public:
    explicit SpellChecker(QObject *parent = nullptr);
    ~SpellChecker() override;

    // Opens the language's dictionary from `dictionaries`, in place of any open one, and reads
    // the personal word list for it. Says whether a dictionary is open now; an empty or
    // uninstalled language leaves none open. Opening it_IT takes tens of milliseconds.
    bool open(const Dictionaries &dictionaries, const QString &language);
    bool isOpen() const { return hunspell_ != nullptr; }
    const QString &language() const { return language_; }
    // The encoding that the dictionary's affix file names ("UTF-8").
    QString encoding() const;

    // Whether the marks are shown, for this run; the checker itself answers either way.
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);

    // Whether the word is right; one that ends in an apostrophe is right also without it. A
    // word with no dictionary open, or one that the dictionary's encoding cannot hold, is right.
    bool isCorrect(QStringView word, bool endsInApostrophe = false) const;

    // Up to MaxSuggestions replacements for the word, best first, each with the apostrophe that
    // the word was typed with. Worked out on each call: from tens of milliseconds for a short
    // word to about 150 for one of MaxCheckedBytes.
    QStringList suggestions(QStringView word) const;
    static constexpr int MaxSuggestions = 5;

    // "Ignora": the word is right in every slot until the program ends.
    void ignore(QStringView word);

signals:
    // The language, the ignored words or whether marks are shown changed: what was checked
    // may no longer hold.
    void changed();

private:
    std::optional<std::string> encoded(const std::string &utf8) const;
    QString decoded(const std::string &word) const;
    bool spells(const QString &form) const;
    void readPersonalWords();

    std::unique_ptr<Hunspell> hunspell_;
    QString language_;
    // The dictionary's encoding where it is not UTF-8, for iconv.
    std::string legacyEncoding_;
    bool enabled_ = true;
    QSet<QString> ignored_;
    // What each word as typed was found to be, so that a word met again, or checked again after
    // an edit beside it, costs a lookup.
    mutable QHash<QString, bool> known_;
};

// Where the personal word list for `language` is read from.
QString personalWordList(const QString &language);
