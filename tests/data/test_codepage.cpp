#include "data/CodePage.h"

#include <QProcess>
#include <gtest/gtest.h>

using namespace talvero;

namespace {

// Every byte 0x80..0xFF decoded by Python's own codec (undefined bytes as the C1 control).
QString pythonDecode(int codePage)
{
    QProcess p;
    const QString script = QStringLiteral("import sys\n"
                                          "out = ''\n"
                                          "for b in range(128, 256):\n"
                                          "    try: out += bytes([b]).decode('cp%1')\n"
                                          "    except UnicodeDecodeError: out += chr(b)\n"
                                          "sys.stdout.buffer.write(out.encode('utf-8'))\n")
                               .arg(codePage);
    p.start(QStringLiteral(TALVERO_PYTHON), {QStringLiteral("-c"), script});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QByteArray highBytes()
{
    QByteArray b;
    for (int i = 0x80; i <= 0xFF; ++i)
        b.append(char(i));
    return b;
}

}  // namespace

TEST(CodePage, TablesAgreeWithPythonCodecsAndRoundTrip)
{
    for (int cp : {437, 850, 852, 1250, 1251, 1252}) {
        const QString decoded = decodeCodePage(highBytes(), cp);
        EXPECT_EQ(decoded, pythonDecode(cp)) << "code page " << cp;
        bool ok = false;
        // Getting the same bytes back also proves that no two high bytes of a page decode to the
        // same character.
        EXPECT_EQ(encodeCodePage(decoded, cp, &ok), highBytes()) << "code page " << cp;
        EXPECT_TRUE(ok);
    }
}

TEST(CodePage, SpanishTextIn1252)
{
    const QString name = QStringLiteral("PEÑAFIEL NÚÑEZ José María ¿?");
    bool ok = false;
    const QByteArray bytes = encodeCodePage(name, 1252, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(bytes, QByteArray("PE\xD1"
                                "AFIEL N\xDA\xD1"
                                "EZ Jos\xE9 Mar\xED"
                                "a \xBF?"));
    EXPECT_EQ(decodeCodePage(bytes, 0), name);  // unmarked reads as 1252
    EXPECT_EQ(decodeCodePage(bytes, 9999), name);
    EXPECT_EQ(decodeCodePage(QByteArray("\xA4", 1), 850), QStringLiteral("ñ"));
}

TEST(CodePage, UnencodableBecomesQuestionMark)
{
    // The flag starts at the opposite of the expected result, so an encoder that never writes it
    // fails the test.
    bool ok = true;
    EXPECT_EQ(encodeCodePage(QStringLiteral("a\u0416b"), 1252, &ok), QByteArray("a?b"));
    EXPECT_FALSE(ok);
    ok = true;
    // This character is a surrogate pair, two QChars, yet must yield one question mark, not two.
    EXPECT_EQ(encodeCodePage(QStringLiteral("x\U0001F600y"), 1252, &ok), QByteArray("x?y"));
    EXPECT_FALSE(ok);
    ok = false;
    EXPECT_EQ(encodeCodePage(QStringLiteral("\u0416"), 1251, &ok), QByteArray("\xC6"));
    EXPECT_TRUE(ok);
    EXPECT_EQ(encodeCodePage(QStringLiteral("ok"), 1252), QByteArray("ok"));
}

TEST(CodePage, MarkBytes)
{
    const std::pair<unsigned char, int> cases[] = {
        {0x01, 437},  {0x02, 850},  {0x03, 1252}, {0x64, 852},  {0xC8, 1250},
        {0xC9, 1251}, {0x00, 1252}, {0x57, 1252}, {0xFF, 1252},
    };
    for (const auto& [mark, cp] : cases)
        EXPECT_EQ(codePageFromMark(mark), cp) << int(mark);
}
