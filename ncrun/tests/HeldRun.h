#pragma once
// Held runs on the simulated machine, worked through ncrun's key scripts on
// the three front ends (the standard Control Panel, the Fanuc 21 and 0M
// stations): a run held at a machine block (Pause, Single Step, Stop,
// Escape), the operator's actions there (MDI blocks, mode visits, jog
// moves, the spindle and coolant, Home All) and a way on (Start, Rewind and
// Start, the spindle box answered OK or Cancel). The check compares the
// machine's blocks with the uninterrupted run of the same program on the
// same front end. A seed picks one such run (HeldRunFromSeed).

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace orv::heldrun {

enum class TFront { Panel, Fanuc21, Fanuc0M };
enum class THold { Pause, SingleStep, Stop, Escape };
enum class TWayOn { Start, RewindStart, BoxOK, BoxCancel };

// What the operator does at the hold.
enum class TActionKind { Nothing, MDIBlock, ModeVisit, Jog, SpindleStop, CoolantOff, HomeAll };
struct TAction {
    TActionKind Kind = TActionKind::Nothing;
    std::string Text; // the MDI block, the mode visited, the jog key
};

struct THeldRun {
    std::string Program; // a file of the programs folder
    TFront Front = TFront::Panel;
    int At = 1; // machine blocks given before the hold
    THold Hold = THold::Pause;
    std::vector<TAction> Actions;
    TWayOn WayOn = TWayOn::Start;
};

// The programs (shop-shaped) the explorer picks from.
const std::vector<std::string> &Programs();
// The folder that holds them.
std::string ProgramsFolder();

// The run a seed picks; At within the program's own uninterrupted blocks
// (Blocks: their count per program and front end, as RunUninterrupted
// gives them).
THeldRun HeldRunFromSeed(uint32_t Seed, const std::map<std::string, int> &Blocks);
std::string BlocksKey(const std::string &Program, TFront Front);

// Names, as the failures and the table rows say them.
const char *FrontName(TFront Front);
const char *HoldName(THold Hold);
const char *WayOnName(TWayOn WayOn);
std::string Describe(const THeldRun &Run);

// The key script of the run for its front end, and the ncrun options that
// work it (after ncrun and --settings DIR).
std::string KeyScript(const THeldRun &Run);
std::string NcrunArguments(const THeldRun &Run);
// A one-line command that reproduces the run from the source folder
// (build/ncrun/ncrun, the default settings).
std::string Reproduction(const THeldRun &Run);

// ncrun's output and status.
struct TRunOutput {
    int Status = -1;
    std::string Out, Err;
    bool Cut = false; // more output than a run can give: cut off and stopped
};
// Runs ncrun (Ncrun: its path) with Arguments over a fresh copy of the
// settings in Data, in Temp; at most Seconds of wall time and 64 MB output.
TRunOutput RunNcrun(const std::string &Ncrun, const std::string &Data, const std::string &Temp,
                    const std::string &Arguments, int Seconds = 120);

// The uninterrupted run of Program on Front.
TRunOutput RunUninterrupted(const std::string &Ncrun, const std::string &Data,
                            const std::string &Temp, const std::string &Program, TFront Front);
int MachineBlockCount(const std::string &Out);

// What differed from the uninterrupted run; empty when the held run is
// that run plus exactly the operator's own blocks, or when the way on was
// refused with a message that says why and nothing moved (Refused set, the
// message in it).
std::string Check(const THeldRun &Run, const TRunOutput &Whole, const TRunOutput &Held,
                  std::string *Refused = nullptr);

} // namespace orv::heldrun
