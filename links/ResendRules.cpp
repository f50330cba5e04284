#include "links/ResendRules.h"

#include "platform/NumberText.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace orv::resend {

namespace {

// An arc ends where its start, turned about the centre by the sweep
// (degrees, counter-clockwise positive), comes to; the controller rounds
// to whole steps.
constexpr int32_t ArcEndTolerance = 2;

std::vector<std::string> SplitFields(const std::string &Text) {
    std::vector<std::string> fields(1);
    for (char c : Text) {
        if (c == ',')
            fields.emplace_back();
        else
            fields.back() += c;
    }
    return fields;
}

bool Same(const int32_t A[3], const int32_t B[3]) {
    return std::equal(A, A + 3, B);
}

} // namespace

bool IsMotion(const std::string &Command) {
    return Command == "VA" || Command == "MA" || Command == "MR" || Command == "CA" ||
           Command == "HM";
}

bool EndsWhereItStarts(const std::string &ArcPayload) {
    const size_t comma = ArcPayload.rfind(',');
    double angle = 0;
    if (comma == std::string::npos || !TryStrToFloat(ArcPayload.substr(comma + 1), angle))
        return true; // not understood: taken as the case no read can check
    return std::fmod(std::fabs(angle), 360.0) == 0.0;
}

// A homing is checked too, but may end where it began.
bool Checkable(const std::string &Command, const std::string &Payload) {
    if (Command == "CA")
        return !EndsWhereItStarts(Payload);
    return Command == "MB" || Command == "VA" || Command == "MA" || Command == "MR";
}

bool MoveEnd(const TWriteSent &W, TMoveEnd &End) {
    End = TMoveEnd{};
    std::vector<double> v;
    for (const std::string &t : SplitFields(W.Payload)) {
        double d;
        if (!TryStrToFloat(t, d))
            return false;
        v.push_back(d);
    }
    const std::string &c = W.Command;
    bool from = W.Before.Valid && W.Before.Fresh;
    std::copy(W.Before.At, W.Before.At + 3, End.At);
    if ((c == "VA" || c == "MA") && W.Channel == 6 && v.size() == 3) {
        for (int i = 0; i < 3; ++i)
            End.At[i] = int32_t(std::lround(v[size_t(i)]));
        End.Known = true;
    } else if ((c == "MA" || c == "MR") && W.Channel >= 0 && W.Channel <= 2 && v.size() == 1 &&
               from) {
        End.At[W.Channel] = int32_t(std::lround(v[0] + (c == "MR" ? End.At[W.Channel] : 0)));
        End.Known = true;
    } else if (c == "CA" && v.size() == 3 && from) {
        double a = v[2] * M_PI / 180;
        double dx = W.Before.At[0] - v[0], dy = W.Before.At[1] - v[1];
        End.At[0] = int32_t(std::lround(v[0] + dx * std::cos(a) - dy * std::sin(a)));
        End.At[1] = int32_t(std::lround(v[1] + dx * std::sin(a) + dy * std::cos(a)));
        End.Tolerance = ArcEndTolerance;
        End.Known = true;
    }
    return true;
}

bool GoesNowhere(const TWriteSent &W) {
    if (W.Command != "VA" && W.Command != "MA" && W.Command != "MR")
        return false;
    TMoveEnd end;
    return W.Before.AtRest() && MoveEnd(W, end) && end.Known && Same(end.At, W.Before.At);
}

bool SameEffectTwice(const TWriteSent &W) {
    return W.Command == "ST" || GoesNowhere(W);
}

// A homing may end where it began; an arc through whole turns does.
bool StatusWillTell(const TWriteSent &W) {
    if (!IsMotion(W.Command) || W.Command == "HM" || !W.Before.AtRest())
        return false;
    TMoveEnd end;
    return MoveEnd(W, end) && end.Known && !Near(end.At, W.Before.At, end.Tolerance);
}

// From rest nothing but the move sets the axes moving; idle where they
// stood it was not carried out, unless it ends there too (a full circle,
// a homing already home), which no status can tell apart.
TWriteVerdict MotionVerdict(const TWriteSent &W, const TAxesSeen &Now, std::string &Why) {
    if (!Now.Idle)
        return TWriteVerdict::Done;
    TMoveEnd end;
    bool known = MoveEnd(W, end) && end.Known;
    bool atStart = Same(Now.At, W.Before.At);
    bool atEnd = known && Near(Now.At, end.At, end.Tolerance);
    if (atEnd && !atStart)
        return TWriteVerdict::Done;
    if (atStart && known && !atEnd)
        return TWriteVerdict::NotDone;
    if (!known && !atStart)
        return TWriteVerdict::Done; // a homing that went somewhere
    if (atStart) {
        Why = "its own answer did not come (or may have been a duplicate of an earlier one), "
              "and the axes stand where they stood (" +
              StepsText(Now.At) + "), where " + (known ? "the move ends" : "a homing may end") +
              ": whether it was carried out cannot be told";
        return TWriteVerdict::Untold;
    }
    Why = "the axes stopped at " + StepsText(Now.At) + ", neither where they stood (" +
          StepsText(W.Before.At) + ") nor at its end (" + StepsText(end.At) + ")";
    return TWriteVerdict::Elsewhere;
}

TAxesSeen ParseAxes(const std::string &Body) {
    TAxesSeen a;
    std::vector<std::string> f = SplitFields(Body);
    if (f.size() < 6)
        return a;
    for (int i = 0; i < 3; ++i)
        if (!TryStrToInt(f[size_t(i)], a.At[i]))
            return a;
    a.Valid = true;
    a.Idle = f[3] == "1" && f[4] == "1" && f[5] == "1";
    return a;
}

std::string StepsText(const int32_t At[3]) {
    return IntToStr(At[0]) + "," + IntToStr(At[1]) + "," + IntToStr(At[2]);
}

bool Near(const int32_t A[3], const int32_t B[3], int32_t Tolerance) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(int64_t(A[i]) - B[i]) > Tolerance)
            return false;
    return true;
}

} // namespace orv::resend
