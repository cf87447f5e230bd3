#pragma once

#include <QString>

#include <functional>

class Dictionaries;
class QMenu;
class SlotSpelling;
class SpellChecker;

// The spelling's entries in a slot's context menu, for the word at a position: up to five
// suggestions on top (or "(nessun suggerimento)"), "Ignora", then the checkable "Controllo
// ortografico" and the "Lingua" submenu of the dictionaries installed. Where none is
// installed, one disabled line that says so, and nothing else.
class SpellingEntries {
public:
    // Makes the slot hold `suggestion` in place of [from, to), as one undo step.
    using Replace = std::function<void(int from, int to, const QString &suggestion)>;

    // The checker and the dictionaries are shared by every slot and outlive this.
    SpellingEntries(SpellChecker &checker, const Dictionaries &dictionaries);

    // The suggestions and "Ignora", where the word at `position` is misspelled; else nothing.
    void addWordEntries(QMenu &menu, const SlotSpelling &spelling, int position, Replace replace) const;
    // "Controllo ortografico" and "Lingua", or the line that says no dictionary is installed.
    void addSettings(QMenu &menu) const;

private:
    void addLanguages(QMenu &menu) const;

    SpellChecker &checker_;
    const Dictionaries &dictionaries_;
};
