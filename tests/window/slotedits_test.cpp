// The local edits that turn a slot's document into a new text, checked on plain strings:
// applied to the document's text they must make it read as the new text; and where a
// caret lands through them.
#include "window/text/slotedits.h"

#include <QString>
#include <QtTest>

#include <cstdint>
#include <string>
#include <vector>

using slotedits::Edit;

namespace {

constexpr char16_t Paragraph = u'\u2029';

// The document as the slot reads it: every line break as CR LF.
std::u16string readAs(std::u16string_view document)
{
    std::u16string text;
    for (char16_t c : document) {
        if (c == Paragraph || c == u'\u2028')
            text += u"\r\n";
        else
            text += c;
    }
    return text;
}

// What the document holds after the edits: inserted text has its CR LF as one line break.
std::u16string applied(std::u16string_view document, std::u16string_view text, const std::vector<Edit> &edits)
{
    std::u16string result(document);
    for (auto edit = edits.rbegin(); edit != edits.rend(); ++edit) {
        std::u16string inserted(text.substr(edit->textFrom, edit->textTo - edit->textFrom));
        for (std::size_t at = inserted.find(u"\r\n"); at != std::u16string::npos; at = inserted.find(u"\r\n", at))
            inserted.replace(at, 2, 1, Paragraph);
        result.replace(edit->from, edit->to - edit->from, inserted);
    }
    return result;
}

bool inOrderAndApart(const std::vector<Edit> &edits)
{
    for (std::size_t k = 0; k < edits.size(); ++k) {
        if (edits[k].from > edits[k].to || edits[k].textFrom > edits[k].textTo)
            return false;
        if (k > 0 && (edits[k - 1].to >= edits[k].from || edits[k - 1].textTo > edits[k].textFrom))
            return false;
    }
    return true;
}

} // namespace

Q_DECLARE_METATYPE(std::u16string)
Q_DECLARE_METATYPE(std::vector<Edit>)

class SlotEditsTest : public QObject {
    Q_OBJECT

private slots:
    void edits_data();
    void edits();
    void anyTextReadsRight();
    void mapPosition_data();
    void mapPosition();
};

void SlotEditsTest::edits_data()
{
    QTest::addColumn<std::u16string>("document");
    QTest::addColumn<std::u16string>("text");
    QTest::addColumn<std::vector<Edit>>("expected");

    QTest::newRow("the same text") << std::u16string(u"Ciao\u2029a tutti") << std::u16string(u"Ciao\r\na tutti")
                                   << std::vector<Edit>{};
    QTest::newRow("a line separator reads as CR LF too")
        << std::u16string(u"a\u2028b") << std::u16string(u"a\r\nb") << std::vector<Edit>{};
    QTest::newRow("both empty") << std::u16string() << std::u16string() << std::vector<Edit>{};
    QTest::newRow("blanks off both ends")
        << std::u16string(u"  Ciao   ") << std::u16string(u"Ciao") << std::vector<Edit>{{0, 2, 0, 0}, {6, 9, 4, 4}};
    QTest::newRow("each line break becomes two blanks where it stands")
        << std::u16string(u"a\u2029b\u2029\u2029c") << std::u16string(u"a  b    c")
        << std::vector<Edit>{{1, 2, 1, 3}, {3, 5, 4, 8}};
    QTest::newRow("runs of blanks lose all but one")
        << std::u16string(u"a  b\u2029   c") << std::u16string(u"a b\r\n c")
        << std::vector<Edit>{{2, 3, 2, 2}, {5, 7, 5, 5}};
    QTest::newRow("a longer text replaces the middle whole")
        << std::u16string(u"ab") << std::u16string(u"a\r\nb") << std::vector<Edit>{{1, 1, 1, 3}};
    QTest::newRow("a shorter text not held in order replaces the middle whole")
        << std::u16string(u"abcd") << std::u16string(u"axd") << std::vector<Edit>{{1, 3, 1, 2}};
    QTest::newRow("emptied") << std::u16string(u"a\u2029b") << std::u16string() << std::vector<Edit>{{0, 3, 0, 0}};
    QTest::newRow("filled") << std::u16string() << std::u16string(u"a\r\nb") << std::vector<Edit>{{0, 0, 0, 4}};
}

void SlotEditsTest::edits()
{
    QFETCH(std::u16string, document);
    QFETCH(std::u16string, text);
    QFETCH(std::vector<Edit>, expected);

    const std::vector<Edit> edits = slotedits::editsFor(document, text);
    QVERIFY(edits == expected);
    QVERIFY(readAs(applied(document, text, edits)) == text);
}

// Documents of blanks, letters and line breaks, against what the commands make of them and
// against arbitrary texts: the edits always make the document read as the text.
void SlotEditsTest::anyTextReadsRight()
{
    constexpr char16_t documentChars[] = {u' ', u' ', u'a', u'\u00c8', Paragraph, u'\u2028'};
    constexpr char16_t textChars[] = {u' ', u'a', u'b', u'\r', u'\n'};
    std::uint32_t state = 11;
    const auto next = [&state](std::uint32_t below) {
        state = state * 1664525u + 1013904223u;
        return (state >> 16) % below;
    };
    for (int sample = 0; sample < 3000; ++sample) {
        std::u16string document;
        for (std::uint32_t j = next(24); j > 0; --j)
            document += documentChars[next(std::size(documentChars))];
        const std::u16string read = readAs(document);
        std::u16string text;
        switch (sample % 4) {
        case 0: // line breaks to blanks
            for (char16_t c : read)
                text += c == u'\r' || c == u'\n' ? u' ' : c;
            break;
        case 1: // some characters dropped
            for (char16_t c : read) {
                if (next(3) != 0)
                    text += c;
            }
            break;
        case 2: // a few characters changed in place
            text = read;
            for (char16_t &c : text) {
                if (next(5) == 0)
                    c = u'x';
            }
            break;
        default:
            for (std::uint32_t j = next(24); j > 0; --j)
                text += textChars[next(std::size(textChars))];
        }
        // The slot holds line breaks only as CR LF, and so does every text it is given.
        if (text.find_first_of(u"\r\n") != std::u16string::npos && sample % 4 != 0) {
            QString tidy = QString::fromStdU16String(text);
            tidy.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
            text = tidy.replace(QStringLiteral("\n"), QStringLiteral("\r\n")).toStdU16String();
        }
        const std::vector<Edit> edits = slotedits::editsFor(document, text);
        QVERIFY2(inOrderAndApart(edits), qPrintable(QStringLiteral("sample %1").arg(sample)));
        QVERIFY2(readAs(applied(document, text, edits)) == text, qPrintable(QStringLiteral("sample %1").arg(sample)));
        QCOMPARE(edits.empty(), read == text);
    }
}

// A caret keeps its place among the characters that stay, as each command changes them.
void SlotEditsTest::mapPosition_data()
{
    QTest::addColumn<std::u16string>("document");
    QTest::addColumn<std::u16string>("text");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("moved");

    QTest::newRow("before a removed run it stays") << std::u16string(u"ab   c") << std::u16string(u"ab c") << 1 << 1;
    QTest::newRow("after a removed run it moves back") << std::u16string(u"a   b") << std::u16string(u"a b") << 4 << 2;
    QTest::newRow("inside a removed run it goes to its start")
        << std::u16string(u"a   b") << std::u16string(u"a b") << 3 << 2;
    QTest::newRow("a line break written as two blanks")
        << std::u16string(u"a\u2029b") << std::u16string(u"a  b") << 2 << 3;
    QTest::newRow("one character written as three")
        << std::u16string(u"x\u2026y") << std::u16string(u"x...y") << 2 << 4;
    QTest::newRow("at the start of a swapped character it stays")
        << std::u16string(u"x\u2026y") << std::u16string(u"x...y") << 1 << 1;
    QTest::newRow("trimmed ends and line breaks in one replacement")
        << std::u16string(u"  a\u2029bc  ") << std::u16string(u"a  bc") << 5 << 4;
    QTest::newRow("a CR LF put in is one document character")
        << std::u16string(u"ab") << std::u16string(u"a\r\nb") << 2 << 3;
    QTest::newRow("an invisible character that goes") << std::u16string(u"a\u200Bb") << std::u16string(u"ab") << 2 << 1;
}

void SlotEditsTest::mapPosition()
{
    QFETCH(std::u16string, document);
    QFETCH(std::u16string, text);
    QFETCH(int, position);
    QFETCH(int, moved);

    const std::vector<Edit> edits = slotedits::editsFor(document, text);
    QCOMPARE(int(slotedits::mapPosition(document, text, edits, std::size_t(position))), moved);
}

QTEST_APPLESS_MAIN(SlotEditsTest)
#include "slotedits_test.moc"
