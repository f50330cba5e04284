#pragma once
// The NC line parser: turns one line of Fanuc-like ISO code into the shared
// block record (modal G groups, M, S and T, address words, bracket keywords,
// block delete, operator messages) and runs the macro statements GOTO,
// "#n = expression" and IF at parse time against the macro variables.

#include "engine/core/Base_cnc.h"
#include "platform/Classes.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

class TCNC_Groups;
class TMacroVars;

class CNCLineParser : public TComponent {
public:
    explicit CNCLineParser(TComponent *Owner = nullptr) : TComponent(Owner) {}

    // Also show word errors (messages 29 to 32) in an information box.
    // Message 52 is always shown.
    bool ShowErrorDialogueBox = false;
    // Error_pos is the record's LineNumber, error_message the translated
    // table text, error_string the detail.
    EErrorNotify OnErrorEvent;

    // The variable store; without one (the editor's parsers) every valid
    // variable reads 0 and assignments are dropped.
    void SetMacrovars(TMacroVars *Store) { FMacrovars = Store; }

    // Block skip switch: a line that carries the block-delete mark "/" is
    // not run. Only its mark (group 26) reaches the record; none of its G, M,
    // S, T or other words, and none of its errors, act.
    bool BlockSkip = false;

    // Clears the 39 word and 28 group present flags; values stay.
    static void ClearPresence(TCNC_Groups &Groups);

    // The tokens of one line: letter runs upper-cased, numbers with their
    // sign and "#", single marks; a "(" ends the line and is followed by "1".
    static std::vector<std::string> SplitLine(const std::string &Line);

    // Parses Line into Groups, keeping every value the line does not
    // program. Ordinary line: the status of its last word (true without
    // words or after a comment). Macro statement: true. Reports message 30
    // (tool number), 31 (bad value; a second G code of one modal group
    // with the detail "G90 G91: two G codes of one group"), 32 (unknown token,
    // or a character beyond ASCII outside a comment or message, the word and
    // the character named; returns false at once) and 52 (macro structure,
    // division by zero, square root of a negative, tangent of 90 degrees; a
    // word in an expression that is no operator, bracket, number, variable
    // or function of SIN COS TAN ATAN SQRT ABS ROUND, named in the detail;
    // brackets that do not pair; an IF test that is not "[value cmp value]";
    // a GOTO target that is no whole number from 0 on; and an expression
    // whose left-to-right value is not its value with "*" and "/" before
    // "+" and "-" and brackets grouping: its detail quotes both values; in
    // each case nothing is stored or jumped to, and the detail says why
    // before it quotes the statement). Details read in the chosen language.
    // A line with a motion code (G00 to G03) ends an active canned cycle as
    // G80 does; one that also holds a cycle code is refused with message 31
    // naming both ("G00 G81").
    bool ParseLine(const std::string &Line, TCNC_Groups &Groups);

    // The M codes of the line last parsed, in the order written (the record
    // holds the last): the engine carries out each of them.
    const std::vector<int> &MCodes() const { return FMCodes; }

    // One block of a line with several M codes, in the order a control
    // carries them out: the codes that set the machine up (tool change
    // first, then spindle and coolant on, mirror, ...) before the line's
    // move, the last of them with the move itself (the machine runs a
    // block's M code before its move); spindle and coolant off, stops and
    // program ends after the move; a sub-program call or return after
    // everything else.
    // MCode is NoMoveCode for a move block that carries none.
    struct TMCodeStep {
        int MCode;
        bool WithMove;
    };
    static void OrderMCodes(const std::vector<int> &Codes, std::vector<TMCodeStep> &Steps);
    // True for the codes a control carries out once the block's move has
    // ended: M5, M9, M0, M1, M2, M30, and a call or return (M98, M99).
    static bool ActsAfterMove(int MCode);

    // Table text of the last word error (message 31 or 30).
    const std::string &LastErrorText() const { return FLastError; }

private:
    friend class TMacroStatement;
    using TTokenViews = std::vector<std::string_view>;

    // The line upper-cased once, slashed zeros made plain, into Text; the
    // tokens as views into Text (comment marks into static text).
    static void UpperPlain(const std::string &Line, std::string &Text);
    static void SplitText(std::string &Text, TTokenViews &Tokens);
    // A plain line (capital letters each with a plain number, blanks
    // between: "G01 X-1.5 F800") read in one pass, to the same record as the
    // full reader. Every word is read and checked before Groups is written:
    // false, with Groups as it was, for any other line or a word that does
    // not read, which the full reader then reads and reports.
    bool ParsePlainLine(const std::string &Line, TCNC_Groups &Groups);
    struct TPlainWord;
    bool ReadPlainWord(std::string_view Number, TPlainWord &Word) const;

    // True (message 32 naming the word and the character) when a word of
    // the line holds a character beyond ASCII.
    bool RefusesForeignCharacter(const std::string &Line, TCNC_Groups &Groups);
    bool ParseWords(const std::string &Line, const TTokenViews &Tokens, TCNC_Groups &Groups);
    // False (message 31 naming them) for two M codes a line cannot hold
    // together: two spindle codes, or two that end, stop, call or return.
    bool MCodesGoTogether(const TCNC_Groups &Groups);
    bool SkipsBlock(const std::string &Line, TCNC_Groups &Groups);
    // False (message 31 naming both codes) for a move and a cycle in one block.
    bool EndCycleAtMotion(TCNC_Groups &Groups);
    bool ParseWord(const std::string &Line, const TTokenViews &Tokens, size_t &At, int Index,
                   TCNC_Groups &Groups, bool &EndOfLine);
    bool ParseValueWord(const std::string &Line, int Index, std::string_view Value,
                        TCNC_Groups &Groups, bool &EndOfLine);
    bool ParseGroupInteger(std::string_view Value, int Maximum, int Group, int Word,
                           TCNC_Groups &Groups);
    bool ParseGCode(std::string_view Value, TCNC_Groups &Groups);
    bool ParseKeyword(const std::string &Line, std::string_view Value, TCNC_Groups &Groups,
                      bool &EndOfLine);
    bool ParseMessageMark(const std::string &Line, std::string_view Mark, TCNC_Groups &Groups);

    bool ReadInteger(std::string_view Token, int Maximum, int &Value) const;
    bool IsFeedPerRevolution(std::string_view Value) const; // G95
    bool ReadReal(std::string_view Token, long double &Value) const;
    bool ReadVariable(std::string_view NumberText, long double &Value) const;
    void StoreVariable(int Number, long double Value);

    void ReportWordError(int Line, const std::string &EventText, const std::string &Detail,
                         int BoxMessage);
    // Values: what the statement computed, when the fault is that it reads
    // two ways.
    void ReportMacroError(int Line, const std::vector<std::string> &Tokens,
                          const std::string &Values = std::string());

    // The current line's text and tokens, kept to save allocations; a macro
    // statement copies its tokens before it parses a line of its own.
    std::string FText;
    TTokenViews FTokens;
    TMacroVars *FMacrovars = nullptr;
    std::string FLastError;
    uint32_t FGGroups = 0;     // modal groups of the G codes read in this block
    std::string FGroupClash;   // detail of a second G code of one group
    std::vector<int> FMCodes;
    bool FQuiet = false; // a trial parse reports nothing
};

} // namespace orv
