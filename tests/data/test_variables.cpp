#include "data/Variables.h"

#include "support/PrintValue.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>

using namespace talvero;

namespace {

// The text must be a valid decimal, since the parse result is dereferenced at once.
Decimal dec(const char* s)
{
    return *Decimal::parse(std::string_view(s));
}

// Builds a 32-byte header followed by the value. The name starts at byte 0 and the type letter
// sits at byte 11, so a name of up to 10 characters keeps a zero byte behind it from the fill.
QByteArray var(const char* name, char type, const QByteArray& value, unsigned char b16, unsigned char b17 = 0)
{
    QByteArray h(32, '\0');
    std::memcpy(h.data(), name, std::strlen(name));
    h[11] = type;
    h[16] = char(b16);
    h[17] = char(b17);
    return h + value;
}

// The length counts the closing zero byte, which is copied too. It is split over bytes 16 and 17,
// low byte first: "a" gives 2 and 0, and an empty text still gives 1 and 0.
QByteArray text(const char* name, const char* s)
{
    const int len = int(std::strlen(s)) + 1;
    return var(name, 'C', QByteArray(s, len), len & 0xFF, len >> 8);
}

// Copies the eight bytes of the double as they lie in memory, so the byte order is that of the
// machine running the test.
QByteArray number(const char* name, double v)
{
    return var(name, 'N', QByteArray(reinterpret_cast<const char*>(&v), 8), 13, 2);
}

QByteArray logical(const char* name, bool v)
{
    return var(name, 'L', QByteArray(1, v ? '\1' : '\0'), 1);
}

// Uses EXPECT because a fatal assertion cannot stand in a function that returns a value. The file
// is closed on return, before a test loads it.
QString writeFile(const QTemporaryDir& dir, const char* name, const QByteArray& bytes)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

}  // namespace

TEST(Variables, NamesIgnoreCase)
{
    Variables vars;
    vars.set(QStringLiteral("It_Nombre"), Value::text(QStringLiteral("Unidad Educativa")));
    EXPECT_TRUE(vars.has(QStringLiteral("IT_NOMBRE")));
    EXPECT_EQ(vars.text(QStringLiteral("it_nombre")), QStringLiteral("Unidad Educativa"));
    EXPECT_EQ(vars.names(), QStringList{QStringLiteral("it_nombre")});
    // Setting a held name again replaces both value and kind, and the differently written name
    // adds no second entry.
    vars.set(QStringLiteral("IT_NOMBRE"), Value::number(dec("3")));
    EXPECT_EQ(vars.names().size(), 1);
    EXPECT_EQ(vars.number(QStringLiteral("it_nombre")), dec("3"));
    EXPECT_EQ(vars.text(QStringLiteral("it_nombre")), QString());  // another kind reads empty
    vars.remove(QStringLiteral("It_nombre"));
    EXPECT_FALSE(vars.has(QStringLiteral("it_nombre")));
    EXPECT_TRUE(vars.get(QStringLiteral("it_nombre")).isUndefined());
    EXPECT_TRUE(vars.isEmpty(QStringLiteral("nothing")));

    vars.set(QStringLiteral("it_comp"), Value::text(QStringLiteral("SI ")));
    // Case is ignored in the variable's name but not in the text compared.
    EXPECT_TRUE(vars.startsWith(QStringLiteral("IT_COMP"), QStringLiteral("SI")));
    EXPECT_FALSE(vars.startsWith(QStringLiteral("IT_COMP"), QStringLiteral("si")));
}

TEST(Variables, AdditiveLoadTakesEveryVariableAndKeepsTheRest)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, "g_memo.mem",
                                   text("EM_MAIL", "colegio@example.org") + text("EM_SECR", "")
                                       + logical("EM_FALT", false) + number("EM_PTO", 465) + "\x1A");
    Variables vars;
    vars.set(QStringLiteral("em_falt"), Value::logical(true));
    vars.set(QStringLiteral("tri"), Value::text(QStringLiteral("1er. Quimestre  1er. Parcial")));
    vars.set(QStringLiteral("em_pto"), Value::text(QStringLiteral("587")));
    QString error;
    ASSERT_TRUE(vars.loadAdditive(path, &error)) << error.toStdString();
    EXPECT_EQ(vars.text(QStringLiteral("em_mail")), QStringLiteral("colegio@example.org"));
    EXPECT_TRUE(vars.has(QStringLiteral("em_secr")));  // held with an empty value
    EXPECT_EQ(vars.get(QStringLiteral("em_secr")), Value::text(QString()));
    EXPECT_EQ(vars.get(QStringLiteral("em_falt")), Value::logical(false));
    EXPECT_EQ(vars.get(QStringLiteral("em_pto")), Value::number(dec("465")));  // the file's kind
    EXPECT_EQ(vars.text(QStringLiteral("tri")), QStringLiteral("1er. Quimestre  1er. Parcial"));
    EXPECT_FALSE(vars.has(QStringLiteral("em_prof")));
}

TEST(Variables, ArraysAreReachableByElement)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, "a.mem",
                                   var("TAB", 'A', QByteArray("\x02\x00\x02\x00", 4), 0) + text("TAB", "a")
                                       + text("TAB", "b") + number("TAB", 3) + logical("TAB", true)
                                       + var("LIST", 'A', QByteArray("\x02\x00\x00\x00", 4), 0) + text("LIST", "x")
                                       + text("LIST", "y") + "\x1A");
    Variables vars;
    QString error;
    ASSERT_TRUE(vars.loadAdditive(path, &error)) << error.toStdString();
    EXPECT_EQ(vars.text(QStringLiteral("tab(1,1)")), QStringLiteral("a"));
    EXPECT_EQ(vars.text(QStringLiteral("TAB(1,2)")), QStringLiteral("b"));
    EXPECT_EQ(vars.number(QStringLiteral("tab(2,1)")), dec("3"));
    EXPECT_TRUE(vars.logical(QStringLiteral("tab(2,2)")));
    EXPECT_EQ(vars.text(QStringLiteral("list(2)")), QStringLiteral("y"));
    EXPECT_FALSE(vars.has(QStringLiteral("tab")));
}

TEST(Variables, NarrowLoadTakesOnlyTheListedNames)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, "0801A.mem",
                                   text("I101D", "Leccion             ") + text("IT_NOMBRE", "otro colegio")
                                       + text("I102D", "Deber               ") + "\x1A");
    Variables vars;
    vars.set(QStringLiteral("it_nombre"), Value::text(QStringLiteral("mi colegio")));
    vars.set(QStringLiteral("i101d"), Value::text(QString(20, u' ')));
    vars.set(QStringLiteral("i103d"), Value::text(QString(20, u' ')));
    QString error;
    ASSERT_TRUE(vars.loadNarrow(path, {QStringLiteral("I101D"), QStringLiteral("I103D")}, &error));
    EXPECT_EQ(vars.text(QStringLiteral("i101d")), QStringLiteral("Leccion             "));
    EXPECT_EQ(vars.text(QStringLiteral("i103d")), QString(20, u' '));  // not in the file: kept
    EXPECT_FALSE(vars.has(QStringLiteral("i102d")));                   // not listed: ignored
    EXPECT_EQ(vars.text(QStringLiteral("it_nombre")), QStringLiteral("mi colegio"));
}

TEST(Variables, SaveWritesTheListInOrderAndReadsBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("0801A.mem"));
    Variables vars;
    vars.set(QStringLiteral("i101f"), Value::date(QDate(2024, 4, 30)));
    vars.set(QStringLiteral("i101d"), Value::text(QStringLiteral("Exposición          ")));
    vars.set(QStringLiteral("i102f"), Value::date(QDate()));
    vars.set(QStringLiteral("declared"), Value());
    vars.set(QStringLiteral("it_pt"), Value::number(dec("10")));
    QString error;
    // A name the run does not hold is skipped; one held undefined is written as false.
    ASSERT_TRUE(vars.save(path,
                          {QStringLiteral("I101D"), QStringLiteral("i101f"), QStringLiteral("i102f"),
                           QStringLiteral("missing"), QStringLiteral("declared")},
                          &error))
        << error.toStdString();

    const auto stored = readMemFile(path, &error);
    ASSERT_TRUE(stored) << error.toStdString();
    QStringList names;
    for (const MemVar& v : *stored)
        names << v.name;
    EXPECT_EQ(names, (QStringList{QStringLiteral("I101D"), QStringLiteral("I101F"), QStringLiteral("I102F"),
                                  QStringLiteral("DECLARED")}));
    EXPECT_EQ((*stored)[3].value, Value::logical(false));

    Variables back;
    ASSERT_TRUE(back.loadAdditive(path, &error));
    EXPECT_EQ(back.get(QStringLiteral("i101d")), vars.get(QStringLiteral("i101d")));
    EXPECT_EQ(back.get(QStringLiteral("i101f")), vars.get(QStringLiteral("i101f")));
    EXPECT_EQ(back.get(QStringLiteral("i102f")), Value::date(QDate()));
    EXPECT_FALSE(back.has(QStringLiteral("it_pt")));
}

TEST(Variables, FailedLoadChangesNothing)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, "bad.mem",
                                   text("I101D", "nuevo") + var("X", 'Z', QByteArray(8, '\0'), 0) + "\x1A");
    Variables vars;
    vars.set(QStringLiteral("i101d"), Value::text(QStringLiteral("viejo")));
    QString error;
    EXPECT_FALSE(vars.loadAdditive(path, &error));
    EXPECT_TRUE(error.contains(path));
    EXPECT_FALSE(vars.loadNarrow(path, {QStringLiteral("I101D")}, &error));
    EXPECT_EQ(vars.text(QStringLiteral("i101d")), QStringLiteral("viejo"));
    EXPECT_EQ(vars.names().size(), 1);
}

TEST(Variables, ArrayElementsKeepTheNameAsStored)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, "a.mem",
                                   var("A%1B", 'A', QByteArray("\x02\x00\x00\x00", 4), 0) + text("A%1B", "x")
                                       + text("A%1B", "y") + var("M%2", 'A', QByteArray("\x01\x00\x02\x00", 4), 0)
                                       + text("M%2", "p") + text("M%2", "q") + "\x1A");
    Variables vars;
    QString error;
    ASSERT_TRUE(vars.loadAdditive(path, &error)) << error.toStdString();
    EXPECT_EQ(vars.text(QStringLiteral("a%1b(1)")), QStringLiteral("x"));
    EXPECT_EQ(vars.text(QStringLiteral("a%1b(2)")), QStringLiteral("y"));
    EXPECT_EQ(vars.text(QStringLiteral("m%2(1,2)")), QStringLiteral("q"));
    EXPECT_FALSE(vars.has(QStringLiteral("a1b(%2)")));
}
