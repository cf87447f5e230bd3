/*
 * Adds the spelling entries to a slot's context menu in one call: first those for a misspelled
 * word at the position, if there is one, then the switch for checking and the choice of language.
 * Suggestions go back to the caller through its callback, while the other entries act directly on
 * the shared checker. With no dictionary installed, one disabled line stands in for all of this.
 */
#include "spellingentries.h"

#include "slotspelling.h"
#include "spelling.h"

#include <QActionGroup>
#include <QMenu>

SpellingEntries::SpellingEntries(SpellChecker &checker, const Dictionaries &dictionaries)
    : checker_(checker)
    , dictionaries_(dictionaries)
{
}

QString SpellingEntries::noDictionaryText()
{
    return QStringLiteral("Controllo ortografico: nessun dizionario (installare hunspell-it)");
}

void SpellingEntries::addTo(QMenu &menu, const SlotSpelling &spelling, int position, Replace replace) const
{
    if (dictionaries_.languages().isEmpty()) {
        QAction *none = menu.addAction(noDictionaryText());
        none->setObjectName(QStringLiteral("spellingNoDictionary"));
        none->setEnabled(false);
        return;
    }
    if (const std::optional<SlotSpelling::Run> mark = spelling.markAt(position)) {
        // Word and range are taken as the menu is built, and the entries below keep copies of
        // them, since the mark itself is local to this block.
        const QString word = spelling.textOf(mark->from, mark->to);
        const QStringList suggestions = checker_.suggestions(word);
        for (const QString &suggestion : suggestions) {
            // Doubling "&" makes the menu show it instead of taking it for a shortcut key;
            // replace() still receives the plain suggestion.
            QAction *entry = menu.addAction(QString(suggestion).replace(QLatin1Char('&'), QStringLiteral("&&")));
            entry->setObjectName(QStringLiteral("spellingSuggestion"));
            QObject::connect(entry, &QAction::triggered, &menu,
                             [replace, from = mark->from, to = mark->to, suggestion] { replace(from, to, suggestion); });
        }
        if (suggestions.isEmpty()) {
            QAction *none = menu.addAction(QStringLiteral("(nessun suggerimento)"));
            none->setObjectName(QStringLiteral("spellingNoSuggestion"));
            none->setEnabled(false);
        }
        QAction *ignore = menu.addAction(QStringLiteral("Ignora"));
        ignore->setObjectName(QStringLiteral("spellingIgnore"));
        QObject::connect(ignore, &QAction::triggered, &menu, [this, word] { checker_.ignore(word); });
        menu.addSeparator();
    }
    QAction *check = menu.addAction(QStringLiteral("Controllo ortografico"));
    check->setObjectName(QStringLiteral("spellingCheck"));
    check->setCheckable(true);
    // Ticked only when marks are enabled and a dictionary is open. The state is set before the
    // connection below, so that it does not count as the user's choice.
    check->setChecked(checker_.isEnabled() && checker_.isOpen());
    check->setEnabled(checker_.isOpen());
    QObject::connect(check, &QAction::toggled, &menu, [this](bool on) { checker_.setEnabled(on); });
    addLanguages(menu);
}

void SpellingEntries::addLanguages(QMenu &menu) const
{
    QMenu *languages = menu.addMenu(QStringLiteral("Lingua"));
    languages->menuAction()->setObjectName(QStringLiteral("spellingLanguage"));
    // Ticking one language unticks the others, as a QActionGroup is exclusive unless told
    // otherwise.
    auto *group = new QActionGroup(languages);
    for (const QString &language : dictionaries_.languages()) {
        QAction *entry = languages->addAction(language);
        entry->setCheckable(true);
        // No entry is ticked while no dictionary is open, as the checker's language is then empty.
        entry->setChecked(language == checker_.language());
        group->addAction(entry);
        QObject::connect(entry, &QAction::triggered, &menu, [this, language] {
            // An entry already ticked can still be triggered; the test spares a reload that would
            // change nothing but cost the wait.
            if (language != checker_.language())
                checker_.open(dictionaries_, language);
        });
    }
}
