// The spindle and coolant followed record by record, and the records that
// bring a machine from what it has to what the program has.

#include "engine/form/SpindleState.h"

#include <gtest/gtest.h>

namespace orv {
namespace spindle_state {
namespace {

// Builds a wanted state field by field; mist and flood default to off, so a row names coolant only
// when it expects it on.
TSpindleState State(int Direction, int Speed, bool Mist = false, bool Flood = false) {
    TSpindleState s;
    s.Direction = Direction;
    s.Speed = Speed;
    s.Mist = Mist;
    s.Flood = Flood;
    return s;
}

// A record carrying only an M code, a speed and the block-delete flag. Speed defaults to
// NoMoveCode, which the rows expect to leave the followed speed as it was, as in "a move without S
// keeps the speed".
TCNC_data Record(int MCode, int Speed = NoMoveCode, bool BlockDelete = false) {
    TCNC_data d;
    d.MCode = MCode;
    d.Spindle = Speed;
    d.BlockDelete = BlockDelete;
    return d;
}

TEST(SpindleState, FollowsTheRecordsSpeedAndMCodes) {
    const struct {
        const char *Name;
        std::vector<TCNC_data> Records;
        // Passed to Follow: when true, a record marked BlockDelete is expected to change nothing;
        // when false, it runs like any other record.
        bool BlockSkip;
        TSpindleState Wanted;
    } rows[] = {
        {"S and M03 on one record", {Record(3, 3000)}, false, State(3, 3000)},
        {"a move without S keeps the speed",
         {Record(3, 3000), Record(NoMoveCode)},
         false,
         State(3, 3000)},
        {"M05 keeps the speed", {Record(4, 800), Record(5)}, false, State(5, 800)},
        {"mist and flood together", {Record(7), Record(8)}, false, State(5, 0, true, true)},
        {"M09 stops both", {Record(7), Record(8), Record(9)}, false, State(5, 0)},
        {"a skipped block-delete line changes nothing", {Record(3, 1200, true)}, true, State(5, 0)},
        {"a block-delete line runs without block skip",
         {Record(3, 1200, true)},
         false,
         State(3, 1200)},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        // Each row starts from a default state, which the rows expect to be M05 at speed 0 with no
        // coolant, e.g. M07 then M08 gives State(5, 0, true, true).
        TSpindleState s;
        for (const TCNC_data &r : row.Records)
            s.Follow(r, row.BlockSkip);
        EXPECT_EQ(s, row.Wanted);
    }
}

// For each machine and program state, checks the text of the records RecordsToReach gives, and
// that following them leaves nothing more to reach.
TEST(SpindleState, RecordsToReachTheProgramsState) {
    const struct {
        const char *Name;
        TSpindleState Machine, Program;
        std::string Records;
    } rows[] = {
        {"the same", State(3, 3000, false, true), State(3, 3000, false, true), ""},
        {"spindle stopped by the operator", State(5, 3000), State(3, 3000), "S3000 M03"},
        {"started on the MDI page at another speed", State(3, 1800), State(3, 3000), "S3000 M03"},
        {"turning the other way", State(3, 800), State(4, 800), "S800 M04"},
        {"turning where the program has it stopped", State(3, 1800), State(5, 0), "M05"},
        {"stopped at another speed: the next M03 has no S", State(5, 1800), State(5, 3000),
         "S3000"},
        {"stopped, the program never set a speed", State(5, 1800), State(5, 0), ""},
        {"coolant switched off", State(3, 3000), State(3, 3000, false, true), "M08"},
        {"both coolants", State(5, 0), State(5, 0, true, true), "M07 M08"},
        {"mist on where the program has flood", State(5, 0, true, false), State(5, 0, false, true),
         "M09 M08"},
        {"mist and flood where the program has flood", State(5, 0, true, true),
         State(5, 0, false, true), "M09 M08"},
        {"coolant on where the program has none", State(5, 0, false, true), State(5, 0), "M09"},
        {"everything off after an emergency stop", State(5, 3000), State(3, 3000, true, true),
         "S3000 M03 M07 M08"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        // Example: a machine stopped at S1800 and a program stopped at S3000 gets just "S3000", so
        // the program's next M03 without an S turns at 3000.
        const std::vector<TCNC_data> records = RecordsToReach(row.Machine, row.Program);
        EXPECT_EQ(RecordsText(records), row.Records);
        // The machine that takes them has the program's spindle and coolant.
        TSpindleState after = row.Machine;
        for (const TCNC_data &r : records) {
            // Bringing the machine up to the program must change only spindle and coolant, never
            // move an axis.
            EXPECT_EQ(r.Motion, NoMoveCode) << "no record moves";
            after.Follow(r, false);
        }
        // Following the records with block skip off must bring the machine to the program's state,
        // so a second RecordsToReach gives no records; Follow and RecordsToReach must agree.
        EXPECT_EQ(RecordsToReach(after, row.Program).size(), 0u);
    }
}

} // namespace
} // namespace spindle_state
} // namespace orv
