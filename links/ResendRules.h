#pragma once
// The resend rules of the framed link: what a write frame does and what a
// status list shows of it, so that a write whose answer was lost, refused
// or may have been a duplicate of an earlier one is sent again only when
// it was not carried out. Receives a write (command, channel, payload and
// the axes at rest before it) and a status; hands on where a move ends,
// whether the write may simply go again, and the verdict of a status.
// Positions in motor steps.

#include <cstdint>
#include <string>

namespace orv {

// The axes as a status list gave them; Fresh: taken after the last motion
// frame was accepted.
struct TAxesSeen {
    bool Valid = false, Idle = false, Fresh = false;
    int32_t At[3] = {0, 0, 0};
    bool AtRest() const { return Valid && Fresh && Idle; }
};

// A write frame as sent, with the axes of the last status before it.
struct TWriteSent {
    std::string Command;
    int Channel = 6;
    std::string Payload;
    TAxesSeen Before;
};

// Where a motion frame ends; Known: the frame and the axes before it tell.
struct TMoveEnd {
    bool Known = false;
    int32_t At[3] = {0, 0, 0};
    int32_t Tolerance = 0; // steps either way (an arc's end is rounded)
};

// What a check on the controller found of a write. Unknown: the check went
// unanswered; Untold: the controller's answer cannot tell (a move that
// ends where it began); Elsewhere: the axes stopped neither where they
// were nor at the move's end.
enum class TWriteVerdict { Done, NotDone, Unknown, Untold, Elsewhere };

namespace resend {

// A frame that starts a motion: "VA", "MA", "MR", "CA", "HM".
bool IsMotion(const std::string &Command);
// An arc ("centre X,centre Y,angle") through a whole number of turns, or
// one whose payload does not read: no position tells whether it ran.
bool EndsWhereItStarts(const std::string &ArcPayload);
// A write whose effect a read can show: a comms entry, or a move that ends
// elsewhere than it starts.
bool Checkable(const std::string &Command, const std::string &Payload);
// The end of a motion frame: absolute for "VA" and "MA" on the general
// channel, from the axes before it for an axis move, a relative move and
// an arc; a homing's end is not known. False: the payload does not read.
bool MoveEnd(const TWriteSent &W, TMoveEnd &End);
// A straight move to where the axes stood at rest before it.
bool GoesNowhere(const TWriteSent &W);
// Both readings of its answer leave the machine in the same state: a stop,
// a move to where the axes stand. It may go again without a check.
bool SameEffectTwice(const TWriteSent &W);
// A move from rest to a known end elsewhere: a status after it tells
// whether it was carried out, with no read of its own.
bool StatusWillTell(const TWriteSent &W);
// The verdict of a status Now taken after the move W (W.Before at rest):
// moving or at its end, done; idle where it stood, not done. Why: for a
// verdict that ends the run, what was found.
TWriteVerdict MotionVerdict(const TWriteSent &W, const TAxesSeen &Now, std::string &Why);

// The axes of a status list's text (after "zz"): Valid false when it has
// fewer than six fields or a position that is not a number.
TAxesSeen ParseAxes(const std::string &Body);
// "x,y,z"
std::string StepsText(const int32_t At[3]);
// Every axis within Tolerance steps.
bool Near(const int32_t A[3], const int32_t B[3], int32_t Tolerance);

} // namespace resend
} // namespace orv
