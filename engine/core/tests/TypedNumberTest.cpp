/*
 * Drives ReadTypedNumber through a table of typed texts against three fields: a plain length, a
 * size with only a lower bound, and a whole-number speed bounded both ways. Each row gives either
 * the expected value or the exact refusal, which starts with the field's name. The loop checks
 * that the returned flag matches whether a reason was expected, and that a refused text leaves the
 * output untouched.
 */
#include "engine/core/TypedNumber.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

// Each text an operator types, by each kind of field: read as meant or
// refused naming the field and the reason.
TEST(TypedNumber, ReadsAsMeantOrRefusesNamingTheFieldAndTheReason) {
    const TNumberField length{"X Size"};
    // Lower bound 0.001 and no upper one, so the refusal prints the range as "(0.001 - )".
    const TNumberField size{"Z Size", false, 0.001L};
    // Passing true makes the field whole-only, as the fraction and comma rows show, and it is
    // bounded to the 32-bit signed range.
    const TNumberField speed{"Maximum Speed", true, -2147483648.0L, 2147483647.0L};
    const struct {
        const char *Name;
        // Bound to the fields above, which outlive every row.
        const TNumberField &Field;
        const char *Typed;
        long double Value; // read when Why is empty
        const char *Why;
    } rows[] = {
        {"point", length, "120.5", 120.5L, ""},
        {"comma", length, "120,5", 120.5L, ""},
        {"blanks around", length, " -41,2 ", -41.2L, ""},
        {"plus sign", length, "+3", 3, ""},
        {"two commas", length, "6,0,5", 0, "X Size: \"6,0,5\" is not a number"},
        {"comma and point", length, "1,000.5", 0, "X Size: \"1,000.5\" is not a number"},
        {"two points", length, "6.0.5", 0, "X Size: \"6.0.5\" is not a number"},
        {"letters", length, "4OO", 0, "X Size: \"4OO\" is not a number"},
        {"empty", length, "", 0, "X Size: \"\" is not a number"},
        {"a lone sign", length, "-", 0, "X Size: \"-\" is not a number"},
        {"a lone comma", length, ",", 0, "X Size: \",\" is not a number"},
        {"exponent", length, "1e300", 0, "X Size: \"1e300\" is not a number"},
        {"at the low edge", size, "0,001", 0.001L, ""},
        {"below the range", size, "0", 0, "Z Size: \"0\" is out of range (0.001 - )"},
        {"whole", speed, "10000", 10000, ""},
        {"fraction in a whole field", speed, "300.5", 0,
         "Maximum Speed: \"300.5\" is not a whole number"},
        {"comma in a whole field", speed, "2,5", 0, "Maximum Speed: \"2,5\" is not a whole number"},
        {"huge whole", speed, "99999999999", 0,
         "Maximum Speed: \"99999999999\" is out of range (-2147483648 - 2147483647)"},
        {"emptied whole", speed, "", 0, "Maximum Speed: \"\" is not a number"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        // Starts at a value no row expects, so a refused read can be seen to leave it as it was.
        long double value = -7;
        std::string why;
        const bool read = ReadTypedNumber(row.Field, row.Typed, value, why);
        EXPECT_EQ(why, row.Why);
        // A read must succeed exactly when the expected reason is empty.
        EXPECT_EQ(read, *row.Why == 0);
        if (read)
            EXPECT_NEAR(double(value), double(row.Value), 1e-9);
        else
            EXPECT_EQ(value, -7) << "a refused text changes nothing";
    }
}

} // namespace
} // namespace orv
