/*
 * Fills a slot's context menu with spelling entries and ties each choice to its effect. The word
 * entries start from the mark at a position: its text is read from the slot, the checker supplies
 * the suggestions, and a chosen one goes back through the caller's callback with the mark's range.
 * The settings entries act on the shared checker, so a change there reaches beyond the slot whose
 * menu was opened.
 */
#include "window/spelling/spellingentries.h"

#include "window/spelling/dictionaries.h"
#include "window/spelling/slotspelling.h"
#include "window/spelling/spellchecker.h"

#include <QActionGroup>
#include <QMenu>

#include <optional>

SpellingEntries::SpellingEntries(SpellChecker &checker, const Dictionaries &dictionaries)
    : checker_(checker)
    , dictionaries_(dictionaries)
{
}

void SpellingEntries::addWordEntries(QMenu &menu, const SlotSpelling &spelling, int position, Replace replace) const
{
    // With no dictionary installed there are no word entries, whatever marks exist; addSettings()
    // then adds its one disabled line.
    const std::optional<SlotSpelling::Run> mark =
        dictionaries_.languages().isEmpty() ? std::nullopt : spelling.markAt(position);
    if (!mark)
        return;
    const QString word = spelling.textOf(mark->from, mark->to);
    const QStringList suggestions = checker_.suggestions(word);
    for (const QString &suggestion : suggestions) {
        // A single "&" in an entry's text would mark a shortcut key, so it is doubled for display;
        // the callback gets the suggestion unchanged.
        QAction *entry = menu.addAction(QString(suggestion).replace(QLatin1Char('&'), QStringLiteral("&&")));
        entry->setObjectName(QStringLiteral("spellingSuggestion"));
        // The entry itself is the context: a menu that an entry is moved within disconnects
        // the entry's triggered() from every receiver that is the menu.
        QObject::connect(entry, &QAction::triggered, entry,
                         [replace, from = mark->from, to = mark->to, suggestion] { replace(from, to, suggestion); });
    }
    if (suggestions.isEmpty()) {
        QAction *none = menu.addAction(QStringLiteral("(nessun suggerimento)"));
        none->setObjectName(QStringLiteral("spellingNoSuggestion"));
        none->setEnabled(false);
    }
    QAction *ignore = menu.addAction(QStringLiteral("Ignora"));
    ignore->setObjectName(QStringLiteral("spellingIgnore"));
    // Captures this object as well as the word, so it must outlive the menu.
    QObject::connect(ignore, &QAction::triggered, ignore, [this, word] { checker_.ignore(word); });
    menu.addSeparator();
}

void SpellingEntries::addSettings(QMenu &menu) const
{
    if (dictionaries_.languages().isEmpty()) {
        QAction *none = menu.addAction(Dictionaries::noneFoundText());
        none->setObjectName(QStringLiteral("spellingNoDictionary"));
        none->setEnabled(false);
        return;
    }
    QAction *check = menu.addAction(QStringLiteral("Controllo ortografico"));
    check->setObjectName(QStringLiteral("spellingCheck"));
    check->setCheckable(true);
    // Set before toggled() is connected, so that building the menu does not itself call
    // setEnabled(). With no dictionary open the entry is unticked and disabled, even if checking
    // is enabled.
    check->setChecked(checker_.isEnabled() && checker_.isOpen());
    check->setEnabled(checker_.isOpen());
    QObject::connect(check, &QAction::toggled, check, [this](bool on) { checker_.setEnabled(on); });
    addLanguages(menu);
}

void SpellingEntries::addLanguages(QMenu &menu) const
{
    QMenu *languages = menu.addMenu(QStringLiteral("Lingua"));
    languages->menuAction()->setObjectName(QStringLiteral("spellingLanguage"));
    // Exclusive by default, so one language at most is ticked; the submenu owns the group.
    auto *group = new QActionGroup(languages);
    for (const QString &language : dictionaries_.languages()) {
        QAction *entry = languages->addAction(language);
        entry->setCheckable(true);
        entry->setChecked(language == checker_.language());
        group->addAction(entry);
        QObject::connect(entry, &QAction::triggered, entry, [this, language] {
            // Choosing the ticked language triggers its entry too; opening it again would reload
            // the dictionary and drop the cached answers for nothing.
            if (language != checker_.language())
                checker_.open(dictionaries_, language);
        });
    }
}
