/*
 * Carries out the editor's whole-program commands on a list of lines: renumbering, adding and
 * removing padding and line-end tokens, case changes, and altering the values of one address
 * letter. The padding and line-end commands go through RewriteLines, which leaves empty lines and
 * those starting with '(' or '[' alone and stops early when the Stop check says so.
 * TValueAlterer::Run alters values in place, line by line, first by percentage and then by shift,
 * asking the operator about each word while confirmation is on. Its sums are made in integer steps
 * of the program's resolution and written back by ProgramNumberText.
 */
#include "shell/EditorCommands.h"

#include "platform/NumberText.h"

#include <cctype>
#include <cmath>

namespace orv {

bool IsNumberChar(char C)
{
    return C == '+' || C == '-' || C == '.' || C == TokenNumberChar ||
           std::isdigit(static_cast<unsigned char>(C));
}

bool IsCommentOrKeywordLine(const std::string &Line)
{
    return !Line.empty() && (Line[0] == '(' || Line[0] == '[');
}

namespace {

bool IsLeftAlone(const std::string &Line) { return Line.empty() || IsCommentOrKeywordLine(Line); }

bool EndsWith(const std::string &Line, const std::string &Token)
{
    return Line.size() >= Token.size() &&
           Line.compare(Line.size() - Token.size(), Token.size(), Token) == 0;
}

// Applies Rewrite to every line a command changes, until Stop says so; the
// lines after that stay as they were.
TLines RewriteLines(const TLines &Lines, const TStopCheck &Stop,
                    const std::function<std::string(const std::string &)> &Rewrite)
{
    // Works on a copy; lines after a stop are copied unchanged.
    TLines result = Lines;
    for (std::string &line : result) {
        if (Stop && Stop())
            break;
        if (!IsLeftAlone(line))
            line = Rewrite(line);
    }
    return result;
}

bool IsOldNumberChar(char C, char NumberLetter, char PaddingChar)
{
    // Characters of an old block number at a line's start: the number letter, padding,
    // TokenNumberChar or a digit.
    return C == NumberLetter || C == PaddingChar || C == TokenNumberChar ||
           std::isdigit(static_cast<unsigned char>(C));
}

std::string NumberText(int Number, int Size)
{
    // Zero-filled on the left up to Size digits: 7 with Size 4 gives "0007"; longer numbers are
    // kept whole.
    std::string digits = IntToStr(Number);
    if ((int)digits.size() < Size)
        digits.insert(0, Size - digits.size(), '0');
    return digits;
}

} // namespace

TLines Renumber(const TLines &Lines, const TNumbering &Numbering, const std::string &Padding)
{
    // Without a number string, '0' stands for the letter, which the digit test already covers.
    const char numberLetter = Numbering.NumberString.empty() ? '0' : Numbering.NumberString[0];
    const char paddingChar = Padding.empty() ? ' ' : Padding[0];
    TLines result;
    int k = 0;
    for (const std::string &original : Lines) {
        // Empty lines are dropped from the result.
        if (original.empty())
            continue;
        size_t first = 0;
        // Strips the old number and the padding after it: with letter N and padding " ", "N10 G1"
        // becomes "G1".
        while (first < original.size() && IsOldNumberChar(original[first], numberLetter, paddingChar))
            ++first;
        std::string line = original.substr(first);
        // Remove drops numbers only; a line that held nothing but a number disappears.
        if (Numbering.Remove) {
            if (!line.empty())
                result.push_back(line);
            continue;
        }
        // Comments and keyword lines get no number and use up none of the sequence.
        if (IsCommentOrKeywordLine(line)) {
            result.push_back(line);
            continue;
        }
        // Example: Start 10, Increment 5, Size 4 and NumberString "N" give N0010, N0015 and so on.
        std::string number =
            Numbering.NumberString + NumberText(Numbering.Start + k * Numbering.Increment, Numbering.Size);
        ++k;
        // A line that held only a number gets just the new one.
        result.push_back(line.empty() ? number : number + Padding + line);
    }
    return result;
}

TLines AddPadding(const TLines &Lines, const std::string &Padding, const TStopCheck &Stop)
{
    return RewriteLines(Lines, Stop, [&Padding](const std::string &Line) {
        std::string padded;
        for (size_t i = 0; i < Line.size(); ++i) {
            // Padding goes before every character that cannot belong to the number before it,
            // except the first: "G1X10.5" with " " gives "G1 X10.5".
            if (i > 0 && !IsNumberChar(Line[i]))
                padded += Padding;
            padded += Line[i];
        }
        return padded;
    });
}

TLines RemovePadding(const TLines &Lines, const std::string &Padding, const TStopCheck &Stop)
{
    // An empty padding would be found at the same position again and again and the loop would
    // never advance.
    if (Padding.empty())
        return Lines;
    return RewriteLines(Lines, Stop, [&Padding](const std::string &Line) {
        std::string kept;
        size_t from = 0;
        // Every occurrence in the line is removed, not only those after a word.
        for (size_t at = Line.find(Padding); at != std::string::npos; at = Line.find(Padding, from)) {
            kept.append(Line, from, at - from);
            from = at + Padding.size();
        }
        kept.append(Line, from, std::string::npos);
        return kept;
    });
}

TLines AppendLineEnd(const TLines &Lines, const std::string &Token, const TStopCheck &Stop)
{
    return RewriteLines(Lines, Stop, [&Token](const std::string &Line) {
        // A line already ending with the token is left as it is, so using the command twice does
        // not double it.
        return EndsWith(Line, Token) ? Line : Line + Token;
    });
}

TLines RemoveLineEnd(const TLines &Lines, const std::string &Token, const TStopCheck &Stop)
{
    if (Token.empty())
        return Lines;
    return RewriteLines(Lines, Stop, [&Token](const std::string &Line) {
        // Only one trailing token is removed.
        return EndsWith(Line, Token) ? Line.substr(0, Line.size() - Token.size()) : Line;
    });
}

TLines ChangeCase(const TLines &Lines, bool Upper)
{
    TLines result;
    result.reserve(Lines.size());
    // Unlike the other commands, every line changes, comments included, and there is no stop
    // check.
    for (const std::string &line : Lines)
        result.push_back(Upper ? UpperCase(line) : LowerCase(line));
    return result;
}

std::vector<TTokenExtent> LetterExtents(const std::string &Line, char Letter,
                                        const std::string &Padding)
{
    std::vector<TTokenExtent> words;
    // Only a line starting with '(' or '[' is skipped; a remark later in a line is scanned like
    // the rest.
    if (IsCommentOrKeywordLine(Line))
        return words;
    const std::string upper = UpperCase(Line);
    const char letter = (char)std::toupper(static_cast<unsigned char>(Letter));
    // Letters match in either case. Each extent is the letter, one padding character when the
    // padding is a single character, then number characters: in "G1 X-2.5", X gives start 3,
    // length 5.
    for (size_t at = upper.find(letter); at != std::string::npos; at = upper.find(letter, at + 1)) {
        size_t end = at + 1;
        if (Padding.size() == 1 && end < Line.size() && Line[end] == Padding[0])
            ++end;
        while (end < Line.size() && IsNumberChar(Line[end]))
            ++end;
        words.push_back({(int)at, (int)(end - at)});
    }
    return words;
}

// --- Alter values ---

int AlterDecimals(char Letter, bool Inch)
{
    if (std::toupper(static_cast<unsigned char>(Letter)) == 'S')
        return 0; // whole revolutions per minute
    // Inch values get four decimals, metric ones three.
    return Inch ? 4 : 3;
}

namespace {

int64_t Scale(int Decimals)
{
    int64_t scale = 1;
    for (int i = 0; i < Decimals; ++i)
        scale *= 10;
    return scale;
}

// Value in steps of the resolution; false when it is beyond what a
// program can hold.
bool ToSteps(long double Value, int Decimals, int64_t &Steps)
{
    const long double scaled = Value * Scale(Decimals);
    // The negated test also rejects NaN; below 1e17 the rounded steps fit in int64_t.
    if (!(std::fabs(scaled) < 1e17L))
        return false;
    Steps = Round64(scaled);
    return true;
}

} // namespace

std::string ProgramNumberText(int64_t Steps, int Decimals, const std::string &Old)
{
    const size_t point = Old.find('.');
    const bool closingPoint = point != std::string::npos && point + 1 == Old.size();
    // A number written with a fixed count of decimals ("10.000", "2.50")
    // keeps that count; any other is written as short as its value allows.
    const int oldDecimals =
        point != std::string::npos && !closingPoint && Old.back() == '0'
            ? (int)(Old.size() - point - 1)
            : 0;
    // Negated in unsigned arithmetic so the most negative int64_t still has a magnitude.
    const uint64_t magnitude = Steps < 0 ? uint64_t(0) - uint64_t(Steps) : uint64_t(Steps);
    const uint64_t scale = uint64_t(Scale(Decimals));
    // Adding scale keeps the fraction's leading zeros: 5 steps at 3 decimals gives 1005, then
    // "005".
    std::string fraction = std::to_string(magnitude % scale + scale).substr(1);
    if (Decimals == 0)
        fraction.clear();
    // The digits the value needs, but no fewer than the old number showed.
    size_t shown = fraction.size();
    // Example at 3 decimals: 12500 steps give "12.500" after old "10.000" and "12.5" after "10.5";
    // 12000 steps after "10." give "12.".
    while (shown > 0 && fraction[shown - 1] == '0' && (int)shown > oldDecimals)
        --shown;
    fraction.resize(shown);
    std::string text = (Steps < 0 ? "-" : "") + std::to_string(magnitude / scale);
    if (!fraction.empty())
        text += "." + fraction;
    else if (closingPoint)
        text += ".";
    return text;
}

bool TValueAlterer::Run(TLines &Lines, const TAlterValues &Values, const std::string &Padding)
{
    FValues = Values;
    FPadding = Padding;
    FConfirm = Values.Confirm;
    // A shift needs a nonzero amount and at least one of above, below or at; a percentage of 100
    // skips that pass.
    const bool shifts = Values.Shift != 0 && (Values.Above || Values.Below || Values.At);
    for (int i = 0; i < (int)Lines.size(); ++i) {
        // Lines change in place, so those already altered stay altered when the operator cancels.
        if (Values.Percentage != 100 && !AlterLine(Lines[i], i, TPass::Percent))
            return false;
        if (shifts && !AlterLine(Lines[i], i, TPass::Shift))
            return false;
    }
    return true;
}

// Below, at and above as their names say, at the program's resolution: a
// value written Z-1.2 is at ß = -1.2, never below it by the last bit of a
// binary fraction.
bool TValueAlterer::ShiftApplies(int64_t Steps) const
{
    int64_t beta = 0;
    // A limit beyond what a program can hold matches no value.
    if (!ToSteps(FValues.Beta, FValues.Decimals, beta))
        return false;
    return (FValues.Above && Steps > beta) || (FValues.Below && Steps < beta) ||
           (FValues.At && Steps == beta);
}

// One pass over a line's words; false when the operator cancelled. Words
// are found again after each rewrite, as a new value may be longer or
// shorter than the old one. The sums are made in steps of the resolution,
// so a shift of -10.1 from X10.1 is X0, not 3.55E-16.
bool TValueAlterer::AlterLine(std::string &Line, int Index, TPass Pass)
{
    // Counts the words already handled; the extents are found again after each rewrite.
    size_t word = 0;
    for (;;) {
        const std::vector<TTokenExtent> words = LetterExtents(Line, FValues.Letter, FPadding);
        if (word >= words.size())
            return true;
        const TTokenExtent extent = words[word++];
        std::string number = Line.substr(extent.Start + 1, extent.Length - 1);
        // The padding between letter and number is not part of the number.
        if (FPadding.size() == 1 && !number.empty() && number[0] == FPadding[0])
            number.erase(0, 1);
        long double value = 0;
        int64_t steps = 0;
        if (!TryStrToFloat(number, value) || !ToSteps(value, FValues.Decimals, steps))
            continue; // no number to alter (X#1, a letter of a remark)
        if (Pass == TPass::Shift && !ShiftApplies(steps))
            continue;
        int64_t altered = 0;
        // Percent: the old value scaled, so X20 at 150 per cent gives 30, which is 30000 steps at
        // 3 decimals; shift: the shift in steps, added to the old steps below.
        if (Pass == TPass::Percent
                ? !ToSteps(value * FValues.Percentage / 100, FValues.Decimals, altered)
                : !ToSteps(FValues.Shift, FValues.Decimals, altered))
            continue;
        if (Pass == TPass::Shift)
            altered += steps;
        if (FConfirm && Ask) {
            // All turns confirmation off for the rest of this Run; No leaves the word as it was.
            const TAlterAnswer answer = Ask(Index, extent);
            if (answer == TAlterAnswer::Cancel)
                return false;
            if (answer == TAlterAnswer::No)
                continue;
            if (answer == TAlterAnswer::All)
                FConfirm = false;
        }
        // The letter is written in upper case, followed by the number in the old number's style.
        const std::string text = std::string(1, (char)std::toupper((unsigned char)FValues.Letter)) +
                                 ProgramNumberText(altered, FValues.Decimals, Trim(number));
        Line.replace(extent.Start, extent.Length, text);
        // Changed receives the old word's extent together with its new text.
        if (Changed)
            Changed(Index, extent, text);
    }
}

} // namespace orv
