/*
 * Answers whether a word is spelled right and what could replace it, from one Hunspell dictionary
 * at a time. open() loads the dictionary, settles the encoding that words are converted to, then
 * adds the personal words, in that order. isCorrect() looks in a cache first, then brings the word
 * to the dictionary's form and tries the ignored words and Hunspell; suggestions() uses the same
 * form but not the cache. A new dictionary or ignored word empties the cache before changed() is
 * emitted, so that a receiver that checks again at once gets fresh answers.
 */
#include "window/spelling/spellchecker.h"

#include "window/spelling/dictionaries.h"

#include "logic/words.h"

#ifdef VELMORA_HAVE_HUNSPELL
#include <hunspell.hxx>
#else
// A build without Hunspell looks in no folder for a dictionary (dictionaryfolders_none.cpp).
class Hunspell {
public:
    Hunspell(const char *, const char *) { }
    const std::string &get_dict_encoding() const { return encoding_; }
    // Right for any word, so that nothing is ever marked.
    bool spell(const std::string &) { return true; }
    std::vector<std::string> suggest(const std::string &) { return {}; }
    int add(const std::string &) { return 0; }

private:
    // With this name open() sets no legacy encoding, and no conversion is tried.
    std::string encoding_ = "UTF-8";
};
#endif

#include <QFile>
#include <QStandardPaths>

#if __has_include(<iconv.h>)
#include <iconv.h>
#define VELMORA_HAVE_ICONV
#endif

#include <algorithm>
#include <vector>

namespace {

// Holds `text` in `to`, from `from`, through iconv; none where it cannot.
std::optional<std::string> converted([[maybe_unused]] const std::string &text, [[maybe_unused]] const char *to,
                                     [[maybe_unused]] const char *from)
{
#ifndef VELMORA_HAVE_ICONV
    // A dictionary that is not in UTF-8 then finds each word right and suggests nothing, as
    // encoded() has no bytes to give.
    return std::nullopt;
#else
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    // Four bytes of output for each one of input: "è" is one byte in ISO-8859-1 and two in UTF-8.
    // The unused tail is cut off below.
    std::string out(text.size() * 4 + 4, '\0');
    char *in = const_cast<char *>(text.data());
    std::size_t inLeft = text.size();
    char *outAt = out.data();
    std::size_t outLeft = out.size();
    const std::size_t done = iconv(cd, &in, &inLeft, &outAt, &outLeft);
    iconv_close(cd);
    // Only -1 is a failure; other results count the characters converted irreversibly.
    if (done == static_cast<std::size_t>(-1))
        return std::nullopt;
    out.resize(out.size() - outLeft);
    return out;
#endif
}

// The word as the dictionary writes it: composed, with ' for U+2019. Nothing below U+0300
// changes in composition, which spares most words the normalisation's copy.
QString dictionaryForm(QStringView word)
{
    const bool composed = std::all_of(word.begin(), word.end(), [](QChar c) { return c.unicode() < 0x300; });
    // An "e" followed by U+0301 becomes the single U+00E9, so both ways of typing "perché" give
    // one form.
    QString form = composed ? word.toString() : word.toString().normalized(QString::NormalizationForm_C);
    form.replace(QChar(0x2019), QLatin1Char('\''));
    return form;
}

bool tooLong(const std::string &utf8)
{
    // Counted in bytes, not letters: "è" takes two. A word of exactly the limit is still checked.
    return utf8.size() > velmora::MaxCheckedBytes;
}

enum class Case { Lower, Initial, Upper, Mixed };

// "roma" is Lower, "Roma" Initial, "ROMA" Upper and "l'Aquila" Mixed. A lone capital such as "È"
// is Upper, and a word without cased letters is Lower.
Case caseOf(const QString &word)
{
    bool upper = false;
    bool lower = false;
    bool laterUpper = false;
    for (qsizetype i = 0; i < word.size(); ++i) {
        if (word[i].isUpper()) {
            upper = true;
            laterUpper = laterUpper || i > 0;
        } else if (word[i].isLower())
            lower = true;
    }
    if (!upper)
        return Case::Lower;
    if (!lower)
        return Case::Upper;
    return laterUpper ? Case::Mixed : Case::Initial;
}

} // namespace

QString personalWordList(const QString &language)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/enchant/") +
        language + QStringLiteral(".dic");
}

SpellChecker::SpellChecker(QObject *parent)
    : QObject(parent)
{
}

// Defined here, where Hunspell is a complete type: the header only declares it, and unique_ptr
// needs the whole type to delete it.
SpellChecker::~SpellChecker() = default;

bool SpellChecker::open(const Dictionaries &dictionaries, const QString &language)
{
    // The ignored words are kept: they hold for the whole run, whatever the language.
    hunspell_.reset();
    language_.clear();
    legacyEncoding_.clear();
    known_.clear();
    if (dictionaries.languages().contains(language)) {
        Dictionaries::openFiles(
            dictionaries.folderOf(language), language,
            [this](const char *affix, const char *words) { hunspell_ = std::make_unique<Hunspell>(affix, words); });
        language_ = language;
        const QString encoding = this->encoding();
        if (encoding.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) != 0)
            legacyEncoding_ = encoding.toStdString();
        // Comes after legacyEncoding_ is set, since the words read are encoded with it.
        readPersonalWords();
    }
    emit changed();
    return isOpen();
}

QString SpellChecker::encoding() const
{
    return hunspell_ ? QString::fromStdString(hunspell_->get_dict_encoding()) : QString();
}

void SpellChecker::setEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    emit changed();
}

std::optional<std::string> SpellChecker::encoded(const std::string &utf8) const
{
    if (legacyEncoding_.empty())
        return utf8;
    return converted(utf8, legacyEncoding_.c_str(), "UTF-8");
}

QString SpellChecker::decoded(const std::string &word) const
{
    if (legacyEncoding_.empty())
        return QString::fromStdString(word);
    // A failed conversion gives an empty string, which suggestions() skips.
    return QString::fromStdString(converted(word, "UTF-8", legacyEncoding_.c_str()).value_or(std::string()));
}

// Needs an open dictionary, which isCorrect() makes sure of. A word too long to check, or that
// cannot be encoded, passes as right, so that no mark rests on a check that was not made.
bool SpellChecker::spells(const QString &form) const
{
    if (ignored_.contains(form))
        return true;
    const std::string utf8 = form.toStdString();
    if (tooLong(utf8))
        return true;
    if (legacyEncoding_.empty())
        return hunspell_->spell(utf8);
    const std::optional<std::string> bytes = encoded(utf8);
    return !bytes || hunspell_->spell(*bytes);
}

bool SpellChecker::isCorrect(QStringView word, bool endsInApostrophe) const
{
    if (!hunspell_ || word.isEmpty())
        return true;
    QString key = word.toString();
    if (endsInApostrophe)
        key += QChar(0); // the same word without the choice of dropping its apostrophe is another
    if (const auto found = known_.constFind(key); found != known_.cend())
        return *found;
    const QString form = dictionaryForm(word);
    // For "po'" the whole form is tried first, then "po". The form still ends in the one
    // apostrophe character, so chopping one removes just that.
    const bool right = spells(form) || (endsInApostrophe && spells(form.chopped(1)));
    // A bound on what the checks of a long slot in many words keep.
    if (known_.size() >= 200000)
        known_.clear();
    known_.insert(key, right);
    return right;
}

QStringList SpellChecker::suggestions(QStringView word) const
{
    QStringList found;
    const QString form = dictionaryForm(word);
    if (!hunspell_ || form.isEmpty() || tooLong(form.toStdString()))
        return found;
    // Hunspell works a capitalised or mixed-case word out once more for each way of writing it,
    // which doubles or triples the wait; the case goes back on afterwards.
    const Case typed = caseOf(form);
    const std::optional<std::string> bytes = encoded(form.toLower().toStdString());
    if (!bytes)
        return found;
    // Asked of the word as typed, because its form already has ' in place of U+2019.
    const bool typographic = word.contains(QChar(0x2019));
    for (const std::string &suggested : hunspell_->suggest(*bytes)) {
        QString s = decoded(suggested);
        if (s.isEmpty())
            continue;
        if (typed == Case::Upper)
            s = s.toUpper();
        else if (typed == Case::Initial)
            s[0] = s[0].toUpper();
        if (typographic)
            s.replace(QLatin1Char('\''), QChar(0x2019));
        // Compared after the case is put back: "roma" and "Roma" both become "ROMA" for a word in
        // capitals, and only the first is kept. A repeat does not count towards MaxSuggestions.
        if (!found.contains(s))
            found.append(s);
        if (found.size() == MaxSuggestions)
            break;
    }
    return found;
}

void SpellChecker::ignore(QStringView word)
{
    // Kept in the dictionary's form, so that ignoring a word typed with U+2019 covers it with '
    // too. Case still counts: ignoring "Roma" leaves "roma" to the dictionary.
    const QString form = dictionaryForm(word);
    if (form.isEmpty() || ignored_.contains(form))
        return;
    ignored_.insert(form);
    known_.clear();
    emit changed();
}

void SpellChecker::readPersonalWords()
{
    QFile list(personalWordList(language_));
    if (!list.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    bool first = true;
    while (!list.atEnd()) {
        QString line = QString::fromUtf8(list.readLine()).trimmed();
        // A byte order mark is not white space, so trimmed() leaves it; it would hide a "#" or
        // become part of the first word.
        if (first && line.startsWith(QChar(0xFEFF)))
            line.remove(0, 1);
        first = false;
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const std::string utf8 = dictionaryForm(line).toStdString();
        // The words go into the open Hunspell object and are gone with it when open() resets it,
        // so the list is read again for each dictionary opened.
        if (const std::optional<std::string> bytes = encoded(utf8); bytes && !tooLong(utf8))
            hunspell_->add(*bytes);
    }
}
