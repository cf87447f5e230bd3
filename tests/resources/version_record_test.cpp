// Compiles the Windows resource script with mingw-w64's windres and decodes
// the .res it writes: the resource directory, the icon group and the version record.

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

constexpr auto windresName = "x86_64-w64-mingw32-windres";
constexpr auto preprocessorName = "gcc";

constexpr unsigned iconType = 3;
constexpr unsigned iconGroupType = 14;
constexpr unsigned versionType = 16;

struct Malformed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Bytes {
public:
    explicit Bytes(QByteArray data)
        : data_(std::move(data))
    {
    }
    qsizetype size() const { return data_.size(); }
    void need(qsizetype at, qsizetype n) const
    {
        if (at < 0 || n < 0 || at + n > data_.size())
            throw Malformed("truncated at byte " + std::to_string(at));
    }
    unsigned u16(qsizetype at) const
    {
        need(at, 2);
        return std::uint8_t(data_[at]) | std::uint8_t(data_[at + 1]) << 8;
    }
    std::uint32_t u32(qsizetype at) const { return u16(at) | std::uint32_t(u16(at + 2)) << 16; }
    QByteArray mid(qsizetype at, qsizetype n) const
    {
        need(at, n);
        return data_.mid(at, n);
    }
    // A NUL-terminated UTF-16 string starting at `at`; `at` ends past the NUL.
    QString text(qsizetype &at) const
    {
        QString s;
        for (unsigned c; (c = u16(at)) != 0; at += 2)
            s.append(QChar(char16_t(c)));
        at += 2;
        return s;
    }

private:
    QByteArray data_;
};

qsizetype align4(qsizetype at)
{
    return (at + 3) & ~qsizetype(3);
}

// A type or name of a resource: "#n" for a number, else the string itself.
QString readId(const Bytes &b, qsizetype &at)
{
    if (b.u16(at) == 0xFFFF) {
        const QString id = QStringLiteral("#%1").arg(b.u16(at + 2));
        at += 4;
        return id;
    }
    return b.text(at);
}

struct Resource {
    QString type;
    QString name;
    unsigned language = 0;
    QByteArray data;
};

QList<Resource> readResFile(const QByteArray &file)
{
    const Bytes b(file);
    QList<Resource> resources;
    for (qsizetype at = 0; at < b.size();) {
        const qsizetype dataSize = b.u32(at);
        const qsizetype headerSize = b.u32(at + 4);
        qsizetype p = at + 8;
        Resource r;
        r.type = readId(b, p);
        r.name = readId(b, p);
        p = align4(p);
        r.language = b.u16(p + 6);
        if (p + 16 != at + headerSize)
            throw Malformed("resource header size does not match its fields");
        r.data = b.mid(at + headerSize, dataSize);
        // A .res file opens with an empty entry that only marks the format.
        if (r.type != QLatin1String("#0"))
            resources.append(r);
        at = align4(at + headerSize + dataSize);
    }
    return resources;
}

// One node of the version record tree (VS_VERSIONINFO, StringFileInfo, String, ...).
struct Node {
    QString key;
    unsigned type = 0; // 1 text, 0 binary
    QByteArray value;
    QList<Node> children;
};

Node readNode(const Bytes &b, qsizetype at, qsizetype parentEnd, qsizetype &next)
{
    const qsizetype length = b.u16(at);
    const qsizetype valueLength = b.u16(at + 2);
    Node node;
    node.type = b.u16(at + 4);
    if (node.type > 1)
        throw Malformed("version node of unknown type");
    const qsizetype end = at + length;
    if (length < 6 || end > parentEnd)
        throw Malformed("version node overruns its parent");
    qsizetype p = at + 6;
    node.key = b.text(p);
    p = align4(p);
    // Text values are counted in 16-bit characters, binary ones in bytes.
    const qsizetype valueBytes = node.type == 1 ? 2 * valueLength : valueLength;
    node.value = b.mid(p, valueBytes);
    p = align4(p + valueBytes);
    while (p < end) {
        qsizetype after = 0;
        node.children.append(readNode(b, p, end, after));
        p = align4(after);
    }
    if (p > align4(end))
        throw Malformed("version node children overrun it");
    next = end;
    return node;
}

QStringList keys(const Node &node)
{
    QStringList result;
    for (const Node &child : node.children)
        result << child.key;
    return result;
}

// A text value must hold its string and exactly one terminating NUL.
QString textValue(const Node &node)
{
    const Bytes b(node.value);
    QString s;
    for (qsizetype at = 0; at + 1 < b.size(); at += 2)
        s.append(QChar(char16_t(b.u16(at))));
    if (node.type != 1 || !s.endsWith(QChar(0)))
        return QStringLiteral("<not a terminated text: %1>").arg(QString::fromLatin1(node.value.toHex()));
    s.chop(1);
    if (s.contains(QChar(0)))
        return QStringLiteral("<embedded NUL in \"%1\">").arg(s);
    return s;
}

const Node *child(const Node &node, const QString &key)
{
    for (const Node &c : node.children)
        if (c.key == key)
            return &c;
    return nullptr;
}

} // namespace

class VersionRecordTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void resourceDirectory();
    void iconGroupHoldsTheIconFile();
    void fixedVersions();
    void stringTable();
    void translation();

private:
    const Resource *find(unsigned type, const QString &name) const;

    QList<Resource> resources_;
    Node root_;
};

void VersionRecordTest::initTestCase()
{
    const QString windres = QStandardPaths::findExecutable(QLatin1String(windresName));
    QVERIFY2(!windres.isEmpty(),
             "x86_64-w64-mingw32-windres not found on PATH; it comes with Debian's "
             "binutils-mingw-w64-x86-64 package (scripts/install-deps installs it)");
    const QString gcc = QStandardPaths::findExecutable(QLatin1String(preprocessorName));
    QVERIFY2(!gcc.isEmpty(), "gcc, windres's preprocessor here, not found on PATH");

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString out = dir.filePath(QStringLiteral("velmora-sms.res"));

    // Debian's mingw binutils ship no cross gcc, so the host's does the preprocessing.
    QProcess windresRun;
    windresRun.setWorkingDirectory(dir.path());
    windresRun.start(windres,
                     {
                         QStringLiteral("--preprocessor=") + gcc,
                         QStringLiteral("--preprocessor-arg=-E"),
                         QStringLiteral("--preprocessor-arg=-xc"),
                         QStringLiteral("--preprocessor-arg=-DRC_INVOKED"),
                         QStringLiteral("-O"),
                         QStringLiteral("res"),
                         QStringLiteral("-i"),
                         QStringLiteral(VELMORA_WINDOWS_RC_FILE),
                         QStringLiteral("-o"),
                         out,
                     });
    QVERIFY2(windresRun.waitForFinished(60000), "windres did not finish");
    QVERIFY2(windresRun.exitStatus() == QProcess::NormalExit && windresRun.exitCode() == 0,
             windresRun.readAllStandardError().constData());

    QFile res(out);
    QVERIFY(res.open(QIODevice::ReadOnly));
    try {
        resources_ = readResFile(res.readAll());
        const Resource *version = find(versionType, QStringLiteral("#1"));
        QVERIFY2(version, "no version record with id 1");
        const Bytes b(version->data);
        qsizetype end = 0;
        root_ = readNode(b, 0, b.size(), end);
        QCOMPARE(align4(end), align4(b.size()));
    } catch (const Malformed &e) {
        QFAIL(e.what());
    }
}

const Resource *VersionRecordTest::find(unsigned type, const QString &name) const
{
    for (const Resource &r : resources_)
        if (r.type == QStringLiteral("#%1").arg(type) && r.name == name)
            return &r;
    return nullptr;
}

// Two icon images, the one icon group (which Windows takes for the
// executable's icon) and the version record, all in US English.
void VersionRecordTest::resourceDirectory()
{
    QStringList found;
    for (const Resource &r : resources_)
        found << QStringLiteral("%1 %2 %3").arg(r.type, r.name).arg(r.language, 4, 16, QChar(u'0'));
    found.sort();
    const QStringList expected = {
        QStringLiteral("#14 #1 0409"),
        QStringLiteral("#16 #1 0409"),
        QStringLiteral("#3 #1 0409"),
        QStringLiteral("#3 #2 0409"),
    };
    QCOMPARE(found, expected);
}

// The group's entries must describe the icon file's images, and each image
// resource must be that image byte for byte.
void VersionRecordTest::iconGroupHoldsTheIconFile()
{
    QFile file(QStringLiteral(VELMORA_ICON_FILE));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const Bytes ico(file.readAll());

    const Resource *group = find(iconGroupType, QStringLiteral("#1"));
    QVERIFY(group);
    const Bytes g(group->data);
    try {
        QCOMPARE(g.u16(0), 0u);
        QCOMPARE(g.u16(2), 1u);
        QCOMPARE(g.u16(4), 2u);
        QCOMPARE(g.size(), qsizetype(6 + 14 * 2));
        for (int i = 0; i < 2; ++i) {
            const qsizetype e = 6 + 14 * i; // group entry
            const qsizetype f = 6 + 16 * i; // file directory entry
            // width, height, colours, reserved, planes, bits per pixel, byte count
            QCOMPARE(g.mid(e, 12), ico.mid(f, 12));
            const Resource *image = find(iconType, QStringLiteral("#%1").arg(g.u16(e + 12)));
            QVERIFY2(image, "group names an icon image that is not there");
            QCOMPARE(image->data, ico.mid(ico.u32(f + 12), ico.u32(f + 8)));
        }
        QCOMPARE(g.mid(6, 2), QByteArray("\x20\x20", 2));
        QCOMPARE(g.mid(6 + 14, 2), QByteArray("\x10\x10", 2));
    } catch (const Malformed &e) {
        QFAIL(e.what());
    }
}

void VersionRecordTest::fixedVersions()
{
    QCOMPARE(root_.key, QStringLiteral("VS_VERSION_INFO"));
    QCOMPARE(root_.type, 0u);
    QCOMPARE(root_.value.size(), 52);
    const Bytes f(root_.value);
    QCOMPARE(f.u32(0), 0xFEEF04BDu); // signature
    QCOMPARE(f.u32(4), 0x00010000u); // structure version
    QCOMPARE(f.u32(8), 0x00010000u); // file version 1.0 ...
    QCOMPARE(f.u32(12), 0x00000000u); // ... .0.0
    QCOMPARE(f.u32(16), 0x00010000u); // product version 1.0 ...
    QCOMPARE(f.u32(20), 0x00000000u); // ... .0.0
    QCOMPARE(f.u32(28) & f.u32(24), 0u); // no debug, pre-release or patched flags
    QCOMPARE(f.u32(36), 1u); // an application
}

void VersionRecordTest::stringTable()
{
    QCOMPARE(keys(root_), QStringList({QStringLiteral("StringFileInfo"), QStringLiteral("VarFileInfo")}));
    const Node *info = child(root_, QStringLiteral("StringFileInfo"));
    QCOMPARE(keys(*info), QStringList({QStringLiteral("040904B0")}));

    QStringList entries;
    for (const Node &s : info->children.front().children)
        entries << s.key + QStringLiteral(" = ") + textValue(s);
    const QStringList expected = {
        QStringLiteral("CompanyName = Velmora"),
        QStringLiteral("LegalCopyright = Copyright (C) 2026 Velmora"),
        QStringLiteral("ProductName = Velmora SMS"),
        QStringLiteral("FileVersion = 1.00"),
        QStringLiteral("ProductVersion = 1.00"),
        QStringLiteral("InternalName = velmora-sms"),
        QStringLiteral("OriginalFilename = velmora-sms.exe"),
    };
    QCOMPARE(entries, expected);
}

void VersionRecordTest::translation()
{
    const Node *var = child(root_, QStringLiteral("VarFileInfo"));
    QVERIFY(var);
    QCOMPARE(keys(*var), QStringList({QStringLiteral("Translation")}));
    const Node &t = var->children.front();
    QCOMPARE(t.type, 0u);
    QVERIFY(t.children.isEmpty());
    // Language 0x0409 (English, United States), code page 1200 (Unicode).
    QCOMPARE(t.value, QByteArray("\x09\x04\xB0\x04", 4));
}

QTEST_GUILESS_MAIN(VersionRecordTest)
#include "version_record_test.moc"
