#include "data/AtomicFile.h"
#include "data/MemFile.h"

#include "support/PrintValue.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>

using namespace talvero;

namespace {

// The result of parse is dereferenced without a check, so s has to be a valid number. Going
// through text keeps a value such as 3.14159265 exact, which a double would not.
Decimal dec(const char* s)
{
    return *Decimal::parse(std::string_view(s));
}

// One variable's bytes, built by hand here so that the reader is not checked by our writer.
QByteArray header(const char* name, unsigned char type, unsigned char b16, unsigned char b17)
{
    // The name takes bytes 0 to 10 and the type stands at 11, so a name may have at most 10
    // characters and still end in a zero byte. The zero fill supplies that byte.
    QByteArray h(32, '\0');
    std::memcpy(h.data(), name, std::strlen(name));
    h[11] = char(type);
    h[16] = char(b16);
    h[17] = char(b17);
    return h;
}

QByteArray numberVar(const char* name, double v, unsigned char width, unsigned char decimals)
{
    QByteArray b = header(name, 'N', width, decimals);
    // The double is copied in the machine's own byte order, so these tests expect a little-endian
    // machine, as the file stores its doubles that way.
    b.append(reinterpret_cast<const char*>(&v), 8);
    return b;
}

QByteArray textVar(const char* name, const QByteArray& text, unsigned char type = 'C')
{
    // The stored length counts the closing zero byte and is split low byte first: "abc" gives 4
    // and 0, while a text of 299 bytes would give 300, that is 0x2C and 1.
    const int len = int(text.size()) + 1;
    QByteArray b = header(name, type, len & 0xFF, len >> 8);
    b.append(text);
    b.append('\0');
    return b;
}

// An unreadable file and an empty one both give an empty array, so a comparison proves that the
// file exists only when the expected bytes are not empty.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE leaves by a plain return, so the function has to return void. It ends only this
// helper: the calling test goes on after a failed open.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

}  // namespace

TEST(MemFileGolden, ReadsEveryVariableOfTheReferenceFile)
{
    const QString path = QStringLiteral(TALVERO_GOLDEN_DIR "/TEST_MEM.MEM");
    // Without the reference file the test is skipped rather than failed, so a run with no failures
    // does not by itself show that this comparison took place.
    if (!QFile::exists(path))
        GTEST_SKIP() << "reference files not found beside the checkout (" << TALVERO_GOLDEN_DIR << ")";
    QString error;
    const auto vars = readMemFile(path, &error);
    ASSERT_TRUE(vars) << error.toStdString();

    QStringList names;
    for (const MemVar& v : *vars)
        names << v.name;
    // Joining the names checks their order and their number in one step; the fixed indexes below
    // depend on both.
    EXPECT_EQ(names.join(u','), QStringLiteral("TSTR_1,TSTR_ENG,TSTR_CP866,TNUM_0,TNUM_1,TNUM_1NEG,TNUM_PI,"
                                               "TNUM_RUR,TNUM_NEG,TTRUE,TFALSE,TDT_140120,TDT_700101,"
                                               "TARR_ONE,TARR_TWO"));
    const auto& v = *vars;
    EXPECT_EQ(v[0].value, Value::text(QStringLiteral("A")));
    EXPECT_EQ(v[1].value, Value::text(QStringLiteral("Hello mem")));
    // Compared as stored bytes, so the check does not depend on the code page used to decode the
    // text.
    EXPECT_EQ(v[2].rawText, QByteArray("\x8F\xE0\xA8\xA2\xA5\xE2\x20\xAC\xA5\xAC"));
    EXPECT_EQ(v[3].value, Value::number(dec("0")));
    EXPECT_EQ(v[4].value, Value::number(dec("1")));
    EXPECT_EQ(v[5].value, Value::number(dec("-1")));
    EXPECT_EQ(v[6].value, Value::number(dec("3.14159265")));
    // The width follows the decimals in this file: 11 + 8 = 19 here and 11 + 2 = 13 for TNUM_RUR,
    // but 10 for a number without decimals such as TNUM_1.
    EXPECT_EQ(v[6].width, 19);
    EXPECT_EQ(v[6].decimals, 8);
    EXPECT_EQ(v[7].value, Value::number(dec("201401.18")));
    EXPECT_EQ(v[7].width, 13);
    EXPECT_EQ(v[7].decimals, 2);
    EXPECT_EQ(v[8].value, Value::number(dec("-919.19")));
    EXPECT_EQ(v[4].width, 10);
    EXPECT_EQ(v[4].decimals, 0);
    EXPECT_EQ(v[9].value, Value::logical(true));
    EXPECT_EQ(v[10].value, Value::logical(false));
    EXPECT_EQ(v[11].value, Value::date(QDate(2014, 1, 20)));
    EXPECT_EQ(v[12].value, Value::date(QDate(1970, 1, 1)));

    const MemVar& one = v[13];
    EXPECT_TRUE(one.isArray);
    EXPECT_EQ(one.rows, 4);
    // A column count of 0 tells a one-dimensional array from a table with a single column.
    EXPECT_EQ(one.columns, 0);
    ASSERT_EQ(one.elements.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(one.elements[size_t(i)].value, Value::text(QStringLiteral("A%1").arg(i + 1)));
        EXPECT_EQ(one.elements[size_t(i)].name, QStringLiteral("TARR_ONE"));
    }
    const MemVar& two = v[14];
    EXPECT_TRUE(two.isArray);
    EXPECT_EQ(two.rows, 3);
    EXPECT_EQ(two.columns, 2);
    // Elements lie row by row: row r, column c is at (r - 1) * 2 + (c - 1), so row 3, column 1 is
    // element 4.
    ASSERT_EQ(two.elements.size(), 6u);
    EXPECT_EQ(two.elements[0].value, Value::text(QStringLiteral("A 1x1")));
    EXPECT_EQ(two.elements[1].value, Value::text(QStringLiteral("A 1x2")));
    EXPECT_EQ(two.elements[2].value, Value::number(dec("21")));
    EXPECT_EQ(two.elements[3].value, Value::logical(true));
    EXPECT_EQ(two.elements[4].value, Value::number(dec("31")));
    EXPECT_EQ(two.elements[5].value, Value::text(QStringLiteral("A 3x2")));

    // Written back, the file is the same byte for byte, but for the double of TNUM_PI:
    // the platform stored 3.1415926499999998, we write the double nearest to 3.14159265.
    QByteArray expected = readAll(path);
    const double pi = 3.14159265;
    // 0x10F is 271. The three texts take 34, 42 and 43 bytes and the next three numbers 40 each,
    // so TNUM_PI starts at 239 and its value 32 bytes later.
    expected.replace(0x10F, 8, reinterpret_cast<const char*>(&pi), 8);
    EXPECT_EQ(encodeMem(v), expected);
}

TEST(MemFile, DecodesHighBitTypesAndKeepsStoredNumberLayout)
{
    QByteArray b = textVar("IT_NOMBRE", "Colegio San Jos\xE9", 0xC3);
    b += numberVar("IT_S0", 9.0, 10, 0);
    b[b.size() - 40 + 11] = char(0xCE);
    b += numberVar("IT_MB0", 7.5, 12, 1);
    b += header("IT_COMP", 0xCC, 1, 0) + QByteArray("\1", 1);
    QByteArray date = header("I101F", 0xC4, 0, 0);
    const double jd = 2456678.0;
    date.append(reinterpret_cast<const char*>(&jd), 8);
    b += date;
    b.append('\x1A');

    QString error;
    const auto vars = decodeMem(b, &error);
    ASSERT_TRUE(vars) << error.toStdString();
    ASSERT_EQ(vars->size(), 5u);
    EXPECT_EQ((*vars)[0].value, Value::text(QStringLiteral("Colegio San José")));
    EXPECT_EQ((*vars)[1].value, Value::number(dec("9")));
    EXPECT_EQ((*vars)[2].value, Value::number(dec("7.5")));
    EXPECT_EQ((*vars)[3].value, Value::logical(true));
    EXPECT_EQ((*vars)[4].value, Value::date(QDate(2014, 1, 20)));

    // Written without the high bit, every other byte as read.
    QByteArray expected = b;
    for (qsizetype at :
         {qsizetype(11), qsizetype(11 + 49), qsizetype(11 + 89), qsizetype(11 + 129), qsizetype(11 + 162)})
        expected[at] = char(expected[at] & 0x7F);
    EXPECT_EQ(encodeMem(*vars), expected);
}

TEST(MemFile, EmptyDatesAndNumberLayoutOfNewVariables)
{
    struct Case {
        double stored;
        bool empty;
    };
    for (const Case& c :
         {Case{0.0, true}, Case{-5.0, true}, Case{1e99, true}, Case{1e100, true}, Case{2440588.0, false},
          Case{0.5, true}, Case{1e-300, true}, Case{0.999, true}, Case{1.0, false}}) {
        QByteArray b = header("F", 'D', 0, 0);
        b.append(reinterpret_cast<const char*>(&c.stored), 8);
        b.append('\x1A');
        const auto vars = decodeMem(b, nullptr);
        ASSERT_TRUE(vars);
        EXPECT_EQ((*vars)[0].value.asDate().isValid(), !c.empty) << c.stored;
    }

    MemVar whole{QStringLiteral("it_pt")};
    whole.value = Value::number(dec("10"));
    MemVar frac{QStringLiteral("nota")};
    frac.value = Value::number(dec("8.125"));
    MemVar empty{QStringLiteral("i101f")};
    empty.value = Value::date(QDate());
    const QByteArray out = encodeMem({whole, frac, empty});
    ASSERT_EQ(out.size(), 40 + 40 + 40 + 1);
    EXPECT_EQ(out.left(5), QByteArray("IT_PT"));
    EXPECT_EQ(int(out[16]), 10);
    EXPECT_EQ(int(out[17]), 0);
    EXPECT_EQ(int(out[40 + 16]), 14);  // 11 + 3 decimals
    EXPECT_EQ(int(out[40 + 17]), 3);
    double stored = 1;
    std::memcpy(&stored, out.constData() + 80 + 32, 8);
    EXPECT_EQ(stored, 0.0);
}

TEST(MemFile, UnusualVariablesOnWrite)
{
    // Names longer than 10 characters are not written; an undefined value is written as
    // false; a date and time, which these files cannot hold, as its text.
    MemVar longName{QStringLiteral("ABCDEFGHIJK")};
    longName.value = Value::logical(true);
    MemVar undefined{QStringLiteral("x")};
    MemVar stamp{QStringLiteral("envio")};
    stamp.value = Value::dateTime(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    const auto vars = decodeMem(encodeMem({longName, undefined, stamp}), nullptr);
    ASSERT_TRUE(vars);
    // With the long name left out, x is now the first variable, and its name comes back in upper
    // case.
    ASSERT_EQ(vars->size(), 2u);
    EXPECT_EQ((*vars)[0].name, QStringLiteral("X"));
    EXPECT_EQ((*vars)[0].value, Value::logical(false));
    EXPECT_EQ((*vars)[1].value, Value::text(QStringLiteral("2024-03-05 14:07:09")));
}

TEST(MemFile, RoundTripThroughAnOutsideReader)
{
    MemVar t{QStringLiteral("I101D")};
    t.value = Value::text(QStringLiteral("Lección oral        "));
    MemVar n{QStringLiteral("IT_PT")};
    n.value = Value::number(dec("10"));
    MemVar f{QStringLiteral("IT_B0")};
    f.value = Value::number(dec("7.25"));
    MemVar d{QStringLiteral("I101F")};
    d.value = Value::date(QDate(2024, 5, 17));
    MemVar l{QStringLiteral("EM_FALT")};
    l.value = Value::logical(false);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("detalle.mem"));
    QString error;
    ASSERT_TRUE(writeMemFile(path, {t, n, f, d, l}, &error)) << error.toStdString();

    // A reader written with Python's struct module, independent of ours.
    const QString script = QStringLiteral(R"(
import struct, sys, datetime
b = open(sys.argv[1], 'rb').read()
assert b[-1] == 0x1A
p = 0
while b[p] != 0x1A:
    name = b[p:p+11].split(b'\0')[0].decode('ascii')
    t = chr(b[p+11] & 0x7F)
    w, dec = b[p+16], b[p+17]
    p += 32
    if t == 'C':
        n = w | (dec << 8); v = b[p:p+n-1].decode('cp1252'); p += n
    elif t == 'N':
        v = '%.*f %d %d' % (dec, struct.unpack('<d', b[p:p+8])[0], w, dec); p += 8
    elif t == 'D':
        jd = struct.unpack('<d', b[p:p+8])[0]; p += 8
        v = (datetime.date(1970, 1, 1) + datetime.timedelta(days=jd - 2440588)).isoformat()
    elif t == 'L':
        v = str(b[p]); p += 1
    print(name, t, repr(v))
)");
    QProcess py;
    py.start(QStringLiteral(TALVERO_PYTHON), {QStringLiteral("-c"), script, path});
    ASSERT_TRUE(py.waitForFinished(30000));
    EXPECT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(py.readAllStandardOutput()), QStringLiteral("I101D C 'Lección oral        '\n"
                                                                            "IT_PT N '10 10 0'\n"
                                                                            "IT_B0 N '7.25 13 2'\n"
                                                                            "I101F D '2024-05-17'\n"
                                                                            "EM_FALT L '0'\n"));

    const auto back = readMemFile(path, &error);
    ASSERT_TRUE(back) << error.toStdString();
    ASSERT_EQ(back->size(), 5u);
    EXPECT_EQ((*back)[0].value, t.value);
    EXPECT_EQ((*back)[2].value, f.value);
    EXPECT_EQ((*back)[3].value, d.value);
}

TEST(MemFile, EndMarker)
{
    const QByteArray one = numberVar("A", 1.0, 10, 0);
    // Without the final 0x1A the file is taken when its last variable ends exactly at the
    // end of the file; bytes after the marker, or an empty file, are refused.
    EXPECT_TRUE(decodeMem(one, nullptr));
    EXPECT_TRUE(decodeMem(QByteArray("\x1A"), nullptr));
    QString error;
    EXPECT_FALSE(decodeMem(one + "\x1A" + "x", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(decodeMem(QByteArray(), &error));
}

TEST(MemFile, RefusesMalformedFilesNamingThem)
{
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    QByteArray longText = textVar("T", "abc");
    longText[16] = char(200);  // length far past the end
    QByteArray bigArray = header("ARR", 'A', 0, 0) + QByteArray("\xFF\xFF\xFF\xFF", 4) + textVar("ARR", "x");
    QByteArray nested = header("ARR", 'A', 0, 0) + QByteArray("\x01\x00\x00\x00", 4) + header("ARR", 'A', 0, 0)
                        + QByteArray("\x01\x00\x00\x00", 4) + textVar("ARR", "x");
    const Case cases[] = {
        {"unknown type byte", header("X", 'Q', 0, 0) + QByteArray(8, '\0') + "\x1A"},
        {"text length past the end", longText + "\x1A"},
        {"number cut short", numberVar("N", 2.5, 13, 1).left(36)},
        {"header cut short", numberVar("N", 2.5, 13, 1) + QByteArray(20, 'A')},
        {"array larger than the file", bigArray + "\x1A"},
        {"array inside an array", nested + "\x1A"},
        {"nameless variable", numberVar("", 1.0, 10, 0) + "\x1A"},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        QString error;
        EXPECT_FALSE(decodeMem(c.bytes, &error)) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;

        const QString path = dir.filePath(QStringLiteral("g_memo.mem"));
        writeAll(path, c.bytes);
        error.clear();
        EXPECT_FALSE(readMemFile(path, &error)) << c.what;
        EXPECT_TRUE(error.contains(path)) << c.what << ": " << error.toStdString();
        EXPECT_EQ(readAll(path), c.bytes) << c.what;  // reading never writes
    }
    QString error;
    EXPECT_FALSE(readMemFile(dir.filePath(QStringLiteral("missing.mem")), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("missing.mem")));
}

namespace {

// The hook is a plain function that receives only the step, so the step to fail is passed through
// this variable. Set it before installing failAt, since strcmp must not be given null.
const char* g_failAt = nullptr;

// Returning false makes the named step fail; true lets the write go on.
bool failAt(const char* step)
{
    return std::strcmp(step, g_failAt) != 0;
}

}  // namespace

TEST(MemFile, FailedWriteKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("0801A.mem"));
    const QByteArray old = numberVar("OLD", 1.0, 10, 0) + "\x1A";
    writeAll(path, old);
    MemVar v{QStringLiteral("NEW")};
    v.value = Value::text(QStringLiteral("nuevo"));

    for (const char* step : {"create", "write", "sync", "rename"}) {
        g_failAt = step;
        setAtomicWriteFaultForTesting(&failAt);
        QString error;
        EXPECT_FALSE(writeMemFile(path, {v}, &error)) << step;
        setAtomicWriteFaultForTesting(nullptr);
        EXPECT_TRUE(error.contains(path)) << step;
        EXPECT_EQ(readAll(path), old) << step;
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1)
            << step << ": no temporary file left";
    }

    // A folder that does not exist, and a folder standing where the file should be.
    QString error;
    EXPECT_FALSE(writeMemFile(dir.filePath(QStringLiteral("nada/x.mem")), {v}, &error));
    EXPECT_FALSE(error.isEmpty());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("carpeta.mem")));
    EXPECT_FALSE(writeMemFile(dir.filePath(QStringLiteral("carpeta.mem")), {v}, &error));

    // And a write that succeeds replaces the file, keeping its permissions.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(writeMemFile(path, {v}, &error)) << error.toStdString();
    EXPECT_EQ(readAll(path), textVar("NEW", "nuevo") + "\x1A");
    EXPECT_EQ(QFile::permissions(path) & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions());
}

// A variable's name from the file ("%2", "%3" in it) is quoted as it is.
TEST(MemFile, RefusalsQuoteTheVariableNameAsItIs)
{
    QByteArray longText = textVar("T%2", "abc");
    longText[16] = char(200);
    QByteArray nested = header("A%2", 'A', 0, 0) + QByteArray("\x01\x00\x00\x00", 4) + header("B%2", 'A', 0, 0)
                        + QByteArray("\x01\x00\x00\x00", 4) + textVar("B%2", "x");
    QByteArray bigArray = header("A%2", 'A', 0, 0) + QByteArray("\xFF\xFF\xFF\xFF", 4) + textVar("A%2", "x");
    struct Case {
        QByteArray bytes;
        QString error;
    } cases[] = {
        {longText + "\x1A", QStringLiteral("la variable T%2 (posición 32) pasa del final del archivo")},
        {nested + "\x1A", QStringLiteral("la variable B%2 (posición 36) es una matriz dentro de otra")},
        {bigArray + "\x1A", QStringLiteral("la matriz A%2 (posición 0) pasa del final del archivo")},
        {header("X%3", 'Q', 0, 0) + QByteArray(8, '\0') + "\x1A",
         QStringLiteral("tipo desconocido 0x51 de la variable X%3 (posición 0)")},
    };
    for (const Case& c : cases) {
        QString error;
        EXPECT_FALSE(decodeMem(c.bytes, &error));
        EXPECT_EQ(error, c.error);
    }
}
