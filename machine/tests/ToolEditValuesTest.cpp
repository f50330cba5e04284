#include "machine/ToolEditValues.h"

#include "machine/tests/ToolingFixture.h"
#include "platform/IniFile.h"

#include <gmock/gmock.h>

namespace orv {
namespace {

using test::TToolingFixture;
using ::testing::ElementsAre;

class ToolEditValues : public TToolingFixture {
protected:
    std::string File = Dir.Write("lib.MTD", "[End 6]\r\nDiameter=6\r\nlength=50.8\r\n"
                                            "Flute Count=x\r\nOffSET Set=1\r\n");
};

TEST_F(ToolEditValues, LoadsWithUnitsAndDefaults)
{
    TToolEditValues v;
    v.Load(File, "End 6", Metric);
    // Flute length takes the length; a count that is no number shows its
    // default; the length offset, not in the file, is shown missing.
    EXPECT_THAT(v.Texts, ElementsAre("6.000", "50.800", "", "50.800", "2", "50", "0"));
    v.Load(File, "End 6", Inch);
    EXPECT_EQ(v.Texts[1], "2.0000");
}

TEST_F(ToolEditValues, AcceptsRealsForLengthsAndWholeNumbersForCounts)
{
    struct Row {
        const char *Name;
        int Number;
        const char *Text;
        bool Accepted;
    } rows[] = {
        {"real diameter", 1, "6.35", true},
        {"negative length", 2, "-1", true},
        {"letters", 3, "abc", false},
        {"empty", 4, "", false},
        {"whole count", 5, "4", true},
        {"real count", 5, "4.5", false},
        {"life", 7, "12", true},
        {"edit past the last", 8, "1", false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(TToolEditValues::IsAcceptable(row.Number, row.Text), row.Accepted);
    }
}

TEST_F(ToolEditValues, StoresMillimetresAndLeavesTheOffsetMark)
{
    TToolEditValues v;
    v.Load(File, "End 6", Inch);
    v.Texts[0] = "0.25";
    v.Texts[4] = "3";
    // The length offset is not in the file: nothing is written until the
    // operator gives it.
    const std::string unedited = Dir.Read("lib.MTD");
    EXPECT_FALSE(v.Store(File, "End 6", Inch));
    EXPECT_EQ(Dir.Read("lib.MTD"), unedited);
    v.Texts[2] = "0.5";
    ASSERT_TRUE(v.Store(File, "End 6", Inch));
    TIniFile ini(File);
    EXPECT_EQ(ini.ReadString("End 6", "Tool Length offset", ""), "12.7");
    EXPECT_EQ(ini.ReadString("End 6", "Diameter", ""), "6.35");
    EXPECT_EQ(ini.ReadString("End 6", "length", ""), "50.8");
    EXPECT_EQ(ini.ReadString("End 6", "Flute Count", ""), "3");
    EXPECT_EQ(ini.ReadString("End 6", "OffSET Set", ""), "1");

    v.Texts[2] = "x";
    const std::string before = Dir.Read("lib.MTD");
    EXPECT_FALSE(v.Store(File, "End 6", Inch));
    EXPECT_EQ(Dir.Read("lib.MTD"), before);
}

} // namespace
} // namespace orv

namespace orv {
namespace {

// Values no tool can have are named with the edit's caption: no number, or
// below 0 for every value but the length offset (the exact limit 0 is one),
// and a diameter that is not above 0.
TEST_F(ToolEditValues, NamesValuesNoToolCanHave)
{
    const struct {
        const char *Name;
        int Number;
        const char *Text, *Problem;
    } rows[] = {
        {"negative diameter", 1, "-5", "Tool Diameter: \"-5\": a tool cannot have a value below 0"},
        {"diameter 0", 1, "0", "Tool Diameter: \"0\": a tool's diameter must be above 0"},
        {"smallest diameter", 1, "0.001", ""},
        {"diameter with an exponent", 1, "1e300", "Tool Diameter: \"1e300\" is not a number"},
        {"length just below 0", 2, "-0.001", "Tool Length: \"-0.001\": a tool cannot have a value below 0"},
        {"negative length offset", 3, "-2.5", ""},
        {"letters", 4, "abc", "Flute Length: \"abc\" is not a number"},
        {"comma is the decimal point", 2, "1,5", ""},
        {"two commas", 2, "1,5,0", "Tool Length: \"1,5,0\" is not a number"},
        {"empty", 1, "", "Tool Diameter: \"\" is not a number"},
        {"negative count", 5, "-1", "Flute Count: \"-1\": a tool cannot have a value below 0"},
        {"real life", 6, "4.5", "Maximum Tool Life: \"4.5\" is not a whole number"},
        {"life 0", 7, "0", ""},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(TToolEditValues::Problem(row.Number, row.Text), row.Problem);
    }
    TToolEditValues v;
    v.Load(File, "End 6", Metric);
    v.Texts[0] = "-5";
    const std::string before = Dir.Read("lib.MTD");
    EXPECT_FALSE(v.Store(File, "End 6", Metric));
    EXPECT_EQ(Dir.Read("lib.MTD"), before);
}

} // namespace
} // namespace orv
