// The binary archive of the PC files.
#include "platform/Archive.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <vector>

using qx::Archive;

namespace {

// Pins the archive's byte format and its behaviour on bad input. Values are stored into a byte
// array or a file, compared with expected hex or sizes, then loaded back through a second archive.
// An archive works in one direction, fixed when it is constructed, and a failed read leaves it
// failed. This helper turns the expected bytes, written as hex text, into an array.
QByteArray Hex(const char* hex) { return QByteArray::fromHex(hex); }

// A record written and read by one routine, as the file formats are.
struct Record {
    BYTE b = 0;
    WORD w = 0;
    std::int32_t i = 0;
    std::uint32_t u = 0;
    double d = 0;
    float f = 0;
    QString s;
    char raw[3] = {};
    // The same calls store or load depending on the archive, so the order here is the file layout;
    // moving one changes both directions at once and only the hex comparison would notice.
    // Checking ok() once at the end is enough because a failure sticks.
    bool Serialize(Archive& ar)
    {
        ar.Exchange(b), ar.Exchange(w), ar.Exchange(i), ar.Exchange(u);
        ar.Exchange(d), ar.Exchange(f), ar.Exchange(s);
        ar.ExchangeBytes(raw, sizeof raw);
        return ar.ok();
    }
};

} // namespace

TEST(Archive, FieldsAreLittleEndianWithoutPadding)
{
    Record out;
    out.b = 0xAB;
    out.w = 0x1234;
    out.i = -2;
    out.u = 0xDEADBEEF;
    out.d = 1.5;
    out.f = -0.25f;
    out.s = QStringLiteral("中文");
    std::memcpy(out.raw, "xyz", 3);

    QByteArray bytes;
    {
        Archive ar(&bytes, Archive::Store);
        ASSERT_TRUE(out.Serialize(ar));
    }
    // Literals are split by field: 0x1234 becomes 34 12, and -2 becomes fe ff ff ff. The string's
    // prefix is 04 for two characters, so it counts encoded bytes. The raw bytes come last with no
    // length before them.
    EXPECT_EQ(bytes.toHex(), Hex("ab" "3412" "feffffff" "efbeadde" "000000000000f83f" "000080be"
                                 "04d6d0cec4" "78797a").toHex());

    Record in;
    Archive ar(&bytes, Archive::Load);
    ASSERT_TRUE(in.Serialize(ar));
    EXPECT_EQ(in.b, out.b);
    EXPECT_EQ(in.w, out.w);
    EXPECT_EQ(in.i, out.i);
    EXPECT_EQ(in.u, out.u);
    EXPECT_EQ(in.d, out.d);
    EXPECT_EQ(in.f, out.f);
    EXPECT_EQ(in.s, out.s);
    EXPECT_EQ(QByteArray(in.raw, 3), "xyz");
    // Nothing left over shows that loading took exactly the bytes that storing produced.
    EXPECT_EQ(ar.Remaining(), 0);
}

TEST(Archive, StringLengthsUseTheirThreeForms)
{
    // The lengths sit on both sides of each switch. 255 cannot use one byte because 0xFF announces
    // the longer form. 0xFFFE already needs 32 bits, since ff fe ff is the wide-string marker
    // refused in the next test.
    struct Case { int length; const char* prefix; };
    const std::vector<Case> cases = {
        {0, "00"}, {15, "0f"}, {254, "fe"},                       // one byte
        {255, "ffff00"}, {0xFFFD, "fffdff"},                       // 0xFF + 16 bits
        {0xFFFE, "fffffffeff0000"}, {70000, "ffffff70110100"},     // 0xFF 0xFFFF + 32 bits
    };
    for (const Case& c : cases) {
        const QByteArray text(c.length, 'q');
        QByteArray bytes;
        Archive(&bytes, Archive::Store).WriteRawString(text);
        const QByteArray prefix = Hex(c.prefix);
        EXPECT_EQ(bytes.left(prefix.size()).toHex(), prefix.toHex()) << c.length;
        EXPECT_EQ(bytes.size(), prefix.size() + c.length) << c.length;

        QByteArray back;
        Archive ar(&bytes, Archive::Load);
        EXPECT_TRUE(ar.ReadRawString(back)) << c.length;
        EXPECT_EQ(back, text) << c.length;
    }
}

TEST(Archive, ReadsThatWouldPassTheEndAreRefused)
{
    // Each row breaks differently: 0f promises 15 bytes but 11 follow, ff 00 ff promises 65280 but
    // 3 follow, and ff ff ends inside the 16-bit length. The wide string is complete and is still
    // refused.
    struct Case { const char* name; QByteArray bytes; };
    const std::vector<Case> cases = {
        {"truncated string", Hex("0f") + "VLX-Q3_File"},
        {"oversized 16-bit length", Hex("ff00ff") + "abc"},
        {"oversized 32-bit length", Hex("ffffffffffff7f") + "abc"},
        {"length cut off", Hex("ffff")},
        {"wide-string marker", Hex("fffeff03410042004300")},
        {"empty", QByteArray()},
    };
    for (const Case& c : cases) {
        QByteArray bytes = c.bytes;
        Archive ar(&bytes, Archive::Load);
        QByteArray out = "unchanged";
        EXPECT_FALSE(ar.ReadRawString(out)) << c.name;
        EXPECT_EQ(out, "unchanged") << c.name;
        EXPECT_FALSE(ar.ok()) << c.name;
        BYTE b = 0;
        EXPECT_FALSE(ar.ReadByte(b)) << c.name << ": a failure must stick";
    }

    QByteArray three = Hex("010203");
    Archive ar(&three, Archive::Load);
    // Four bytes are needed and three exist, so both the variable and the read position must stay
    // as they were.
    std::int32_t value = 7;
    EXPECT_FALSE(ar.ReadInt(value));
    EXPECT_EQ(value, 7);
    EXPECT_EQ(ar.Remaining(), 3) << "a short read must consume nothing";
}

TEST(Archive, WorksOnFilesAndRefusesTheWrongDirection)
{
    QTemporaryDir dir;
    QFile file(dir.filePath("preset.qzas"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    {
        Archive ar(&file, Archive::Store);
        ar.WriteString("VLX-Q3_File_1.0");
        // Negative zero compares equal to zero, so only its sign bit, tested after loading, shows
        // that the double survived exactly.
        ar.WriteDouble(-0.0);
        double d = 0;
        EXPECT_FALSE(ar.ReadDouble(d)) << "a storing archive does not read";
    }
    file.close();
    // One length byte, 15 characters and an 8-byte double.
    EXPECT_EQ(file.size(), 1 + 15 + 8);

    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    Archive ar(&file, Archive::Load);
    QString signature;
    double d = 1;
    EXPECT_TRUE(ar.ReadString(signature));
    EXPECT_EQ(signature, "VLX-Q3_File_1.0");
    EXPECT_TRUE(ar.ReadDouble(d));
    EXPECT_TRUE(std::signbit(d));
    BYTE more = 0;
    EXPECT_FALSE(ar.ReadByte(more)) << "past the end of the file";
}
