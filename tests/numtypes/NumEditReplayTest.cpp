// The fuzz target's seeds, replayed as a test: the hostile texts and the
// texts of the facts through both parses of every display type under every
// setting of the fuzzer, and every position of each setting's range formatted
// by every type. A sanitizer report fails the run.
#include "fuzz/NumEditCases.h"

#include <gtest/gtest.h>

using namespace qx::numtypes;

// Runs every seed text through each combination of setting, type, language and modified flag, and
// leaves the judgement to numcases::Check. The position always starts at the setting's minimum.
TEST(NumEditReplay, EveryTypeParsesTheSeedTextsIntoItsRange)
{
    std::vector<std::string> texts = numcases::HostileTexts();
    for (const std::string& t : numcases::FactTexts())
        texts.push_back(t);
    const auto& cases = numcases::Cases();
    for (const std::string& raw : texts) {
        // The same bytes are read once as UTF-8 and once as Latin-1, so bytes that are not valid
        // UTF-8 still reach the parses as characters. Passing the size keeps zero bytes inside a
        // text.
        for (const QString& text : {QString::fromUtf8(raw.data(), int(raw.size())),
                                    QString::fromLatin1(raw.data(), int(raw.size()))}) {
            for (const numcases::Case& c : cases) {
                for (int type = 0; type < kTypeCount; ++type) {
                    // Bit 0 is the language and bit 1 the modified flag, so 2 means English and
                    // modified.
                    for (const int flags : {0, 1, 2, 3}) {
                        numcases::Input in;
                        in.type = type;
                        in.setting = &c;
                        in.chinese = flags & 1;
                        in.modified = flags & 2;
                        in.pos = c.settings.min;
                        in.text = text;
                        std::string why;
                        ASSERT_TRUE(numcases::Check(in, &why)) << why << " (text \"" << raw.substr(0, 40) << "\")";
                    }
                }
            }
        }
    }
}

TEST(NumEditReplay, EveryTypeFormatsEveryPositionOfEverySetting)
{
    for (const numcases::Case& c : numcases::Cases()) {
        // A setting may give its range inverted. Without the ordering the loop over positions
        // would then not run at all.
        const int lo = std::min(c.settings.min, c.settings.max), hi = std::max(c.settings.min, c.settings.max);
        for (int type = 0; type < kTypeCount; ++type) {
            for (int p = lo; p <= hi; ++p) {
                const Text t = FormatText(type, p, c.settings);
                ASSERT_EQ(t.has, GetPolicy(type).text);
                // Type 33 limits its position to 0 to 100 whatever the range of the setting is, so
                // its result may lie outside lo to hi.
                ASSERT_TRUE(!t.has || (t.pos >= lo && t.pos <= hi) || (type == 33 && t.pos >= 0 && t.pos <= 100))
                    << "type " << type << " position " << p;
            }
        }
    }
}

TEST(NumEditReplay, DecodedInputsStayInTheirSetting)
{
    // The largest 32-bit position is encoded, and decoding must bring it into the range of the
    // chosen setting, here the last one in the list.
    const std::string input = numcases::Encode(10, numcases::Cases().size() - 1, true, true, 0xFFFFFFFF, "5");
    const numcases::Input in = numcases::Decode(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
    EXPECT_EQ(in.type, 10);
    EXPECT_TRUE(in.chinese);
    EXPECT_TRUE(in.modified);
    EXPECT_GE(in.pos, 0);
    EXPECT_LE(in.pos, 960);
    EXPECT_EQ(in.text, "5");
    // An empty input with a null pointer must also decode into a case that passes the check.
    EXPECT_TRUE(numcases::Check(numcases::Decode(nullptr, 0)));
}
