// The settings file's line scan: which lines a whole file may have, the keys
// as the reader names them, and what a damaged file keeps.
#include "platform/IniScan.h"

#include <gtest/gtest.h>

namespace {

// A literal with every byte it holds, NULs included.
template <std::size_t N>
QByteArray Bytes(const char (&text)[N])
{
    // The array size counts the literal's closing NUL, which is left out. Passing the length keeps
    // NULs inside the text, where a plain char pointer would stop at the first one.
    return QByteArray(text, qsizetype(N - 1));
}

// Lists the full key names in file order; blank lines, comments and group headers have an empty
// key and are skipped.
std::vector<QString> Keys(const qx::IniScan& scan)
{
    std::vector<QString> keys;
    for (const qx::IniLine& line : scan.lines)
        if (!line.key.isEmpty())
            keys.push_back(line.key);
    return keys;
}

} // namespace

TEST(IniScanTest, AFileTheStoreWritesIsWholeAndItsKeysReadAsTheReaderNamesThem)
{
    // The text mixes a byte order mark with CRLF, LF and lone CR line ends. Escapes are decoded
    // once, so %252F becomes %2F and not a slash, and a backslash in a key becomes a slash.
    // [General] adds no prefix to its keys, while [%General] is how a group really called General
    // is written.
    const qx::IniScan scan = qx::ScanIni("\xEF\xBB\xBF[DspMcu]\r\n%25key=\r\nLanguage=English\nName=\"a;b \\\"c\\\"\"\n"
                                         "\n; a comment\n# another\n[PC_File] ; the folders\nSub\\Inner=c\r"
                                         "k=1 ; a comment;\"\nm=\"a\";\"b\n#n=1\n"
                                         "[USB]\n%252Fdev%252Fhidraw0=123\n%U4E2D=1\n[General]\ntop=1\n[%General]\ng=1\n"
                                         "last=no line end");
    EXPECT_TRUE(scan.clean);
    EXPECT_EQ(Keys(scan), (std::vector<QString>{"DspMcu/%key", "DspMcu/Language", "DspMcu/Name", "PC_File/Sub/Inner",
                                                "PC_File/k", "PC_File/m", "PC_File/#n", "USB/%2Fdev%2Fhidraw0",
                                                QStringLiteral("USB/中"), "top", "General/g", "General/last"}));
}

TEST(IniScanTest, DamagedLinesAndWhatTheFileKeeps)
{
    // A damaged line normally costs only itself: after an unterminated quote or a trailing
    // backslash, the next line is still kept. A damaged group header also takes everything up to
    // the next header, comments included, since its keys would otherwise land in the group before
    // it. Kept lines stay byte for byte, as the spaces in " k =2" show.
    const struct {
        const char* name;
        QByteArray text;
        QByteArray kept;
    } rows[] = {
        {"an unterminated quote", "[DspMcu]\nName=\"unterminated\nPath=/x\n[PC_File]\nFile_Path=/y\n",
         "[DspMcu]\nPath=/x\n[PC_File]\nFile_Path=/y\n"},
        {"a line that continues", "[A]\nk=v\\\nl=1\n", "[A]\nl=1\n"},
        {"a line without '='", "[A]\njunk\nk=1\n", "[A]\nk=1\n"},
        {"an empty key", "[A]\n=1\n k =2\n", "[A]\n k =2\n"},
        {"a control byte", QByteArray("[A]\nk=\x01\x02\nl=1\n"), "[A]\nl=1\n"},
        {"a NUL", Bytes("[A]\nk=a\0b\nl=1\n"), "[A]\nl=1\n"},
        {"bytes that are not UTF-8", "[A]\nk=\xff\xfe\nl=1\n", "[A]\nl=1\n"},
        {"a group without its bracket takes its lines", "[A]\na=1\n[B\nb=1\n; c\n[C]\nc=1\n", "[A]\na=1\n[C]\nc=1\n"},
        {"text after a group's bracket", "[A]x\na=1\n[C]\nc=1\n", "[C]\nc=1\n"},
        {"an empty group", "[ ]\na=1\n[C]\nc=1\n", "[C]\nc=1\n"},
        {"a group cut by a comment", "[;A]\na=1\n[B;x]\nb=1\n[C]\nc=1\n", "[C]\nc=1\n"},
        {"a key cut by a comment", "[A]\na;b=1\nc=1\n", "[A]\nc=1\n"},
        {"a key with an empty part", "[A]\n\\l=1\nm\\\\n=2\nk=1\n", "[A]\nk=1\n"},
        {"a group with an empty part", "[A/]\na=1\n[%2Fb]\nb=1\n[C]\nc=1\n", "[C]\nc=1\n"},
        {"a control byte in a group takes its lines", Bytes("[A\0]\na=1\n[C]\nc=1\n"), "[C]\nc=1\n"},
        {"a quote opened inside a value", "[A]\nk=\"a\" b \"c\nl=1\n", "[A]\nl=1\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const qx::IniScan scan = qx::ScanIni(row.text);
        EXPECT_FALSE(scan.clean);
        EXPECT_EQ(qx::CleanIniText(scan), row.kept);
        // Cleaning must be complete in one pass: the kept text has to scan as whole.
        EXPECT_TRUE(qx::ScanIni(qx::CleanIniText(scan)).clean);
    }
    // The empty file, and one of blank lines, are whole.
    EXPECT_TRUE(qx::ScanIni({}).clean);
    EXPECT_TRUE(qx::ScanIni("\n \n\t\n").clean);
}

TEST(IniScanTest, KeysTheReaderDoesNotGiveBackCanBeDropped)
{
    const qx::IniScan scan = qx::ScanIni("[A]\na=1\nb=2\n[B]\na=3\n");
    // Keys are matched by their full name, so dropping B/a leaves A/a alone. The header [B] stays
    // although its only key is gone.
    EXPECT_EQ(qx::CleanIniText(scan, {"A/b", "B/a"}), "[A]\na=1\n[B]\n");
}
