#include "engine/core/CNCLineParser.h"

#include "engine/core/MacroVars.h"
#include "engine/core/Mess.h"
#include "engine/core/ProgramCharacter.h"
#include "engine/core/data_types.h"
#include "platform/NumberText.h"
#include "platform/MessageService.h"
#include "platform/PatternText.h"
#include "platform/RealText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

namespace orv {

namespace {

// Message numbers of the table that the parser reports.
constexpr int MsgToolNumber = 30;
constexpr int MsgBadValue = 31;
constexpr int MsgUnknownToken = 32;
constexpr int MsgMacroStructure = 52;

constexpr size_t MaxLetterRun = 31;
constexpr size_t MaxNumberToken = 32;
constexpr size_t MaxLiteralLength = 9; // sign and point included
constexpr int MaxGCode = 99;
constexpr int FeedPerRevolutionCode = 95;
constexpr int MaxMCode = 173;
constexpr int MaxSpindle = 50000;
constexpr int MaxTool = 100;
constexpr int MaxInteger = 2147483646; // H, N, O and jump targets
constexpr double NoGWord = -1000;      // G word value of a block that is no move

constexpr bool IsLetter(char C) { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z'); }
constexpr bool IsDigit(char C) { return C >= '0' && C <= '9'; }
constexpr bool IsNumberStart(char C)
{
    return IsDigit(C) || C == '-' || C == '+' || C == '.' || C == '#';
}
constexpr bool IsNumberPart(char C) { return IsDigit(C) || C == '.' || C == '#'; }

// Blanks, ";", "%" and the control characters stand between tokens.
constexpr bool IsSeparator(char C)
{
    auto code = static_cast<unsigned char>(C);
    return C == ';' || C == '%' || code < '!' || code == 0x7F;
}

// A byte of a character beyond ASCII: no part of the language outside a
// comment or an operator message.
constexpr bool IsForeign(char C) { return static_cast<unsigned char>(C) >= 0x80; }

// The kinds above of every character, looked up once per character.
enum : uint8_t {
    ccSeparator = 1,
    ccLetter = 2,
    ccNumberStart = 4,
    ccNumberPart = 8,
    ccForeign = 16
};
constexpr std::array<uint8_t, 256> CharClasses = [] {
    std::array<uint8_t, 256> table{};
    for (int code = 0; code < 256; ++code) {
        const char c = static_cast<char>(code);
        table[code] = static_cast<uint8_t>((IsSeparator(c) ? ccSeparator : 0) |
                                           (IsLetter(c) ? ccLetter : 0) |
                                           (IsNumberStart(c) ? ccNumberStart : 0) |
                                           (IsNumberPart(c) ? ccNumberPart : 0) |
                                           (IsForeign(c) ? ccForeign : 0));
    }
    return table;
}();

uint8_t CharClass(char C) { return CharClasses[static_cast<unsigned char>(C)]; }

bool StartsWith(std::string_view Text, std::string_view Prefix)
{
    return Text.substr(0, Prefix.size()) == Prefix;
}

// Word index of a token: its position in the letter string, or -1 when it
// is not there or names no address ("~" and the runs of the tail).
int LetterIndex(std::string_view Token)
{
    // Most tokens are one letter: their index by table.
    static const auto Single = [] {
        std::array<int8_t, 256> table{};
        table.fill(-1);
        for (int i = wCloseBracket; i >= 1; --i)
            table[static_cast<unsigned char>(CNCLetters[i])] = static_cast<int8_t>(i);
        table[static_cast<unsigned char>(CNCLetters[0])] = -1;
        return table;
    }();
    if (Token.size() == 1)
        return Single[static_cast<unsigned char>(Token[0])];
    auto at = std::string_view(CNCLetters).find(Token);
    if (Token.empty() || at == std::string::npos || at == 0 || at > wCloseBracket)
        return -1;
    return static_cast<int>(at);
}

// Whether the word at Index holds a real number: every address but the
// marks, the codes and the integers (the ones ParseValueWord reads apart).
bool IsRealWord(int Index)
{
    switch (Index) {
    case wPercent: case wCloseBracket: case wComment: case wSlash: case wMessage:
    case wQuestion: case wG: case wM: case wS: case wT: case wH: case wN: case wO:
    case wBracket:
        return false;
    default:
        return true;
    }
}

// Modal group of a G number, -1 for a number that is no G code.
int GCodeGroup(int G)
{
    switch (G) {
    case 4: case 28: case 92: return gNonModal;
    case 0: case 1: case 2: case 3: return gMotion;
    case 17: case 18: case 19: return gPlane;
    case 90: case 91: return gAbsInc;
    // No G95: this mill feeds per minute only, and an F meant per
    // revolution (F0.1) read per minute would crawl at 0.1 mm/min. It is
    // refused as every code the mill does not know.
    case 94: return gFeedMode;
    case 20: case 21: return gUnits;
    case 40: case 41: case 42: return gCutterComp;
    case 43: case 44: case 49: return gLengthComp;
    case 73: case 74: case 76: case 89: return gCannedCycle;
    case 98: case 99: return gReturnLevel;
    case 50: case 51: return gScaling;
    case 68: case 69: return gRotation;
    case 15: case 16: return gPolar;
    default: break;
    }
    if (G >= 80 && G <= 87)
        return gCannedCycle;
    if (G >= 54 && G <= 59)
        return gWorkOffset;
    return -1;
}

// A code that starts a canned cycle (G80 ends one).
bool IsCycleCode(int G) { return GCodeGroup(G) == gCannedCycle && G != 80; }

// A text of the parser's messages in the chosen language.
std::string Tr(const char *Text) { return Mess().Translate(Text); }

std::string TwoDigits(int Code) { return (Code < 10 ? "0" : "") + std::to_string(Code); }

// Index of a word in a table that ends with "~~~~", matched as the first
// letters of the token; -1 when none matches.
int TablePrefixIndex(const char *const *Table, const std::string &Token)
{
    for (int i = 0; std::string_view(Table[i]) != "~~~~"; ++i)
        if (StartsWith(Token, Table[i]))
            return i;
    return -1;
}

int KeywordIndex(std::string_view Token)
{
    for (int i = 0; i < NoBracketKeyword; ++i)
        if (Token == BracketKeywords[i])
            return i;
    return -1;
}

// Plain decimal integer with an optional sign.
bool ReadPlainInteger(std::string_view Token, long long &Value)
{
    size_t start = (!Token.empty() && (Token[0] == '-' || Token[0] == '+')) ? 1 : 0;
    if (start >= Token.size() || Token.size() - start > 12)
        return false;
    Value = 0;
    for (size_t i = start; i < Token.size(); ++i) {
        if (!IsDigit(Token[i]))
            return false;
        Value = Value * 10 + (Token[i] - '0');
    }
    if (Token[0] == '-')
        Value = -Value;
    return true;
}

// T0101 and T101 select tool 1: the offset digits of a 3- or 4-character
// value are dropped (variable references as written included). A value with
// a decimal point has no offset digits: it is read whole, and refused, so
// "T4.5" never changes to tool 4 unnoticed.
std::string_view ToolNumberText(std::string_view Value)
{
    if (Value.find('.') != std::string_view::npos)
        return Value;
    if (Value.size() == 3)
        return Value.substr(0, 1);
    if (Value.size() == 4)
        return Value.substr(0, 2);
    return Value;
}

// A word whose value is a whole number: the largest it may be and the
// group it sets (-1: none). False for G, whose group follows its number,
// and for the words with a real value.
struct TWholeWord {
    int Maximum;
    int Group;
};

bool WholeWordRule(int Index, TWholeWord &Rule)
{
    switch (Index) {
    case wM:
        Rule = {MaxMCode, gMCode};
        return true;
    case wS:
        Rule = {MaxSpindle, gSpindle};
        return true;
    case wT:
        Rule = {MaxTool, gTool};
        return true;
    case wH:
    case wN:
    case wO:
        Rule = {MaxInteger, -1};
        return true;
    default:
        return false;
    }
}

// The digits of a whole-number word that make its value: a T word's are
// its tool number's.
std::string_view WholeWordDigits(int Index, std::string_view Value)
{
    return Index == wT ? ToolNumberText(Value) : Value;
}

// The text of the line from the second character after the first
// occurrence of Token on ("! CHECK TOOL" gives "CHECK TOOL").
std::string RestOfLineAfter(const std::string &Line, std::string_view Token)
{
    auto at = UpperCase(Line).find(Token);
    if (at == std::string::npos)
        return std::string();
    size_t start = at + Token.size() + 1;
    return start < Line.size() ? Line.substr(start) : std::string();
}

std::string JoinTokens(const std::vector<std::string> &Tokens, const char *Separator)
{
    std::string text;
    for (size_t i = 0; i < Tokens.size(); ++i)
        text += (i ? Separator : "") + Tokens[i];
    return text;
}

// Token holds the character C. Tokens are a few characters long: a plain
// loop finds it sooner than the C library's search, which every line would
// call.
bool Holds(std::string_view Token, char C)
{
    for (char c : Token)
        if (c == C)
            return true;
    return false;
}

enum TMacroKind { mkNone = -1, mkGoto = 0, mkAssign = 1, mkIf = 2 };

// The statement a line starts with: its first token, or its third when the
// first holds "N" (a block number comes first).
TMacroKind MacroKind(const std::vector<std::string_view> &Tokens)
{
    size_t at = !Tokens.empty() && Holds(Tokens[0], 'N') ? 2 : 0;
    if (at >= Tokens.size())
        return mkNone;
    // Measured once, not at every line.
    static const std::string_view statements[3] = {MacroStatements[0], MacroStatements[1],
                                                   MacroStatements[2]};
    for (int i = 0; i < 3; ++i)
        if (StartsWith(Tokens[at], statements[i]))
            return static_cast<TMacroKind>(i);
    return mkNone;
}

} // namespace

// One macro statement (GOTO, assignment, IF) over the tokens of its line;
// tokens are taken from the front as the statement reads them.
class TMacroStatement {
public:
    TMacroStatement(CNCLineParser &Parser, const std::vector<std::string> &Tokens,
                    TCNC_Groups &Groups)
        : FParser(Parser), FTokens(Tokens), FGroups(Groups)
    {
    }

    void RunGoto();
    // False when the variable number cannot be read: parse as an ordinary line.
    bool RunAssignment();
    void RunIf();

private:
    enum TFunction { fnSin, fnCos, fnTan, fnAtan, fnSqrt, fnAbs, fnRound };
    struct TPending {
        int Function;
        bool HaveFirst = false;
        long double First = 0;
    };
    struct TExpression {
        long double Result = 0;
        bool HaveResult = false;
        char Operator = 0;
        std::vector<TPending> Functions;
        bool OperatorExpected() const { return HaveResult && !Operator && Functions.empty(); }
    };

    // The value of the expression from the current token to the end of the
    // statement: vrNone when it holds no value at all (nothing reported),
    // vrRefused after message 52 naming the fault.
    enum TValueRead { vrGood, vrNone, vrRefused };
    TValueRead ReadValue(long double &Value);
    bool TakeUntil(char Mark);
    bool TakeUntilGoto();
    bool ReadExpression(TExpression &E);
    bool Operand(TExpression &E, long double Value);
    // Empty when the function has a value there, else why it has none.
    std::string ApplyFunction(int Function, long double &Value) const;
    std::string Combine(TExpression &E, long double Value) const;
    std::string NumberFault(const std::string &Token) const;
    bool Holds(int Comparison, long double Left, long double Right) const;
    bool ComparesTwoValues(size_t Left) const;
    void Fail(const std::string &Reason)
    {
        FParser.ReportMacroError(FGroups.LineNumber, FTokens, Reason);
    }

    // The usual reading of an expression, for the check against the
    // left-to-right one.
    struct TGroupedReader {
        const TMacroStatement &Statement;
        size_t At;
        std::string Fault; // why a step has no value (a division by zero, ...)
        bool AtEnd() const;
        const std::string *Peek() const;
        bool Sum(long double &Value);
        bool SignedProduct(const std::string &Number, long double &Value);
        bool Product(long double &Value);
        bool MoreFactors(long double &Value);
        bool Factor(long double &Value);
    };
    bool GroupedValue(size_t Start, long double &Value, std::string &Fault) const;
    static bool SameValue(long double A, long double B);
    static std::string RealText(long double Value);

    CNCLineParser &FParser;
    const std::vector<std::string> &FTokens;
    TCNC_Groups &FGroups;
    size_t FAt = 0;
};

bool TMacroStatement::TakeUntil(char Mark)
{
    while (FAt < FTokens.size())
        if (FTokens[FAt++].find(Mark) != std::string::npos)
            return true;
    return false;
}

bool TMacroStatement::TakeUntilGoto()
{
    while (FAt < FTokens.size())
        if (StartsWith(FTokens[FAt++], "GOTO"))
            return true;
    return false;
}

// GOTO n: the block carries P n and M99 (word flags only); the engine
// jumps. The target is an expression as an assignment's ("GOTO [#1+5]"),
// and it must be a block number: a whole number from 0 on.
void TMacroStatement::RunGoto()
{
    TakeUntilGoto();
    long double value = 0;
    const TValueRead read = ReadValue(value);
    if (read == vrNone)
        Fail(Tr("GOTO names no block"));
    if (read != vrGood)
        return;
    const long double target = std::round(value);
    if (!SameValue(value, target) || target < 0 || target > MaxInteger) {
        Fail(FillIn(Tr("%s is no block number"), {RealText(value)}));
        return;
    }
    FGroups.Words[wP] = target;
    FGroups.WordSet[wP] = true;
    FGroups.Words[wM] = 99;
    FGroups.WordSet[wM] = true;
}

bool TMacroStatement::RunAssignment()
{
    if (!TakeUntil('#'))
        return false;
    const std::string &target = FTokens[FAt - 1];
    int number = 0;
    if (!FParser.ReadInteger(target.substr(target.find('#') + 1), MaxInteger, number))
        return false;
    long double value = 0;
    switch (ReadValue(value)) {
    case vrNone:
        Fail(Tr("the assignment gives no value; the variable is set to 0"));
        FParser.StoreVariable(number, 0);
        break;
    case vrGood:
        FParser.StoreVariable(number, value);
        break;
    default:
        break;
    }
    return true;
}

TMacroStatement::TValueRead TMacroStatement::ReadValue(long double &Value)
{
    const size_t expressionStart = FAt;
    TExpression expression;
    if (!ReadExpression(expression))
        return vrRefused;
    if (!expression.HaveResult)
        return vrNone;
    if (!expression.Functions.empty()) {
        Fail(FillIn(Tr("%s has no value after it"),
                    {MacroFunctions[expression.Functions.back().Function]}));
        return vrRefused;
    }
    if (expression.Operator) {
        Fail(FillIn(Tr("\"%s\" has no value after it"), {std::string(1, expression.Operator)}));
        return vrRefused;
    }
    long double grouped = 0;
    std::string fault;
    if (!GroupedValue(expressionStart, grouped, fault)) {
        // Brackets that do not pair, or an operator without its operand in
        // them: the text has no reading on a control, and the left-to-right
        // value alone is no more than a guess.
        Fail(!fault.empty() ? fault
                            : Tr("no reading with paired brackets, * and / before + and -"));
        return vrRefused;
    }
    if (!SameValue(expression.Result, grouped)) {
        // Read left to right, the text means another number than it does on
        // a control that multiplies before it adds and groups by brackets:
        // which one the author meant cannot be told, so nothing is stored.
        Fail(FillIn(Tr("%s left to right, %s by precedence"),
                    {RealText(expression.Result), RealText(grouped)}));
        return vrRefused;
    }
    Value = expression.Result;
    return vrGood;
}

std::string TMacroStatement::RealText(long double Value) { return FloatToStr(Value); }

// Within a few units of the last place: the two readings then compute the
// same number, only rounded at other steps.
bool TMacroStatement::SameValue(long double A, long double B)
{
    const long double scale = std::max({1.0L, std::fabs(A), std::fabs(B)});
    return std::fabs(A - B) <= scale * 1e-12L;
}

// The expression from token Start read as a control reads it: brackets
// group, a function takes the operand or bracket that follows it, "*" and
// "/" before "+" and "-". False when the text does not read that way (a
// bracket left open or closed twice, an operand missing).
bool TMacroStatement::GroupedValue(size_t Start, long double &Value, std::string &Fault) const
{
    TGroupedReader reader{*this, Start, {}};
    const bool read = reader.Sum(Value) && reader.AtEnd();
    Fault = reader.Fault;
    return read;
}

bool TMacroStatement::TGroupedReader::AtEnd() const
{
    return At >= Statement.FTokens.size() || Statement.FTokens[At] == "(";
}

const std::string *TMacroStatement::TGroupedReader::Peek() const
{
    return AtEnd() ? nullptr : &Statement.FTokens[At];
}

// Term { ("+" | "-") Term }; a signed number where an operator stands is
// that operator and its operand ("3-2").
bool TMacroStatement::TGroupedReader::Sum(long double &Value)
{
    if (!Product(Value))
        return false;
    while (const std::string *token = Peek()) {
        const char sign = (*token)[0];
        if (sign != '+' && sign != '-')
            return true;
        long double term = 0;
        if (token->size() == 1) {
            ++At;
            if (!Product(term))
                return false;
        } else if (!SignedProduct(token->substr(1), term)) {
            return false;
        }
        Value = sign == '+' ? Value + term : Value - term;
    }
    return true;
}

// The operand written straight after a sign that stands as an operator,
// with any "*" or "/" that follows it.
bool TMacroStatement::TGroupedReader::SignedProduct(const std::string &Number, long double &Value)
{
    ++At;
    if (!Statement.FParser.ReadReal(Number, Value))
        return false;
    return MoreFactors(Value);
}

bool TMacroStatement::TGroupedReader::Product(long double &Value)
{
    return Factor(Value) && MoreFactors(Value);
}

bool TMacroStatement::TGroupedReader::MoreFactors(long double &Value)
{
    while (const std::string *token = Peek()) {
        if (*token != "*" && *token != "/")
            return true;
        const bool divide = *token == "/";
        ++At;
        long double factor = 0;
        if (!Factor(factor))
            return false;
        if (divide && factor == 0) {
            Fault = FillIn(Tr("division by zero: %s / 0"), {RealText(Value)});
            return false;
        }
        Value = divide ? Value / factor : Value * factor;
    }
    return true;
}

// A number, a bracket, or a function of the factor after it; "=" is
// passed over as the left-to-right reading passes it.
bool TMacroStatement::TGroupedReader::Factor(long double &Value)
{
    const std::string *token = Peek();
    while (token && *token == "=") {
        ++At;
        token = Peek();
    }
    if (!token)
        return false;
    if (*token == "[") {
        ++At;
        if (!Sum(Value))
            return false;
        token = Peek();
        if (!token || *token != "]")
            return false; // a bracket left open
        ++At;
        return true;
    }
    const int function = TablePrefixIndex(MacroFunctions, *token);
    if (function >= 0) {
        ++At;
        if (!Factor(Value))
            return false;
        if (function != fnAtan) {
            Fault = Statement.ApplyFunction(function, Value);
            return Fault.empty();
        }
        long double second = 0;
        if (!Factor(second))
            return false;
        Value = std::atan2(Value, second); // radians
        return true;
    }
    if (!IsNumberStart((*token)[0]))
        return false;
    ++At;
    return Statement.FParser.ReadReal(*token, Value);
}

// Reads operands, operators and functions strictly from left to right;
// false (after message 52) when a step gives no finite number.
bool TMacroStatement::ReadExpression(TExpression &E)
{
    for (; FAt < FTokens.size(); ++FAt) {
        const std::string &token = FTokens[FAt];
        if (token == "(")
            break; // a comment ends the statement
        bool isOperator = token.size() == 1 && std::string("+-*/").find(token[0]) != std::string::npos;
        if (isOperator && !E.OperatorExpected()) {
            Fail(FillIn(Tr("\"%s\" has no value before it"), {token}));
            return false;
        }
        if (isOperator) {
            E.Operator = token[0];
            continue;
        }
        int function = TablePrefixIndex(MacroFunctions, token);
        if (function >= 0) {
            E.Functions.push_back({function});
            continue;
        }
        if (token == "=" || token == "[" || token == "]")
            continue; // the grouped reading checks the brackets
        if (!IsNumberStart(token[0])) {
            // A word the macro language does not have (FIX, LN, a letter
            // address): passing it over would store its argument instead.
            Fail(FillIn(Tr("%s is not a word of the macro language"), {token}));
            return false;
        }
        bool signAsOperator = E.OperatorExpected() && (token[0] == '+' || token[0] == '-');
        const std::string number = signAsOperator ? token.substr(1) : token;
        long double value = 0;
        if (!FParser.ReadReal(number, value)) {
            Fail(NumberFault(number));
            return false;
        }
        if (signAsOperator)
            E.Operator = token[0];
        if (!Operand(E, value))
            return false;
    }
    return true;
}

// Applies the pending functions (innermost first) and the pending operator.
bool TMacroStatement::Operand(TExpression &E, long double Value)
{
    while (!E.Functions.empty()) {
        TPending &pending = E.Functions.back();
        if (pending.Function == fnAtan && !pending.HaveFirst) {
            pending.HaveFirst = true;
            pending.First = Value;
            return true; // ATAN waits for its second operand
        }
        if (pending.Function == fnAtan) {
            Value = std::atan2(pending.First, Value); // radians
        } else if (std::string fault = ApplyFunction(pending.Function, Value); !fault.empty()) {
            Fail(fault);
            return false;
        }
        E.Functions.pop_back();
    }
    if (std::string fault = Combine(E, Value); !fault.empty()) {
        Fail(fault);
        return false;
    }
    return true;
}

std::string TMacroStatement::ApplyFunction(int Function, long double &Value) const
{
    constexpr long double DegreesToRadians = 3.14159265358979323846264338327950288L / 180;
    const long double argument = Value;
    switch (Function) {
    case fnSin: Value = std::sin(Value * DegreesToRadians); break;
    case fnCos: Value = std::cos(Value * DegreesToRadians); break;
    case fnTan:
        if (std::fmod(std::fabs(Value - 90), 180.0L) == 0)
            return FillIn(Tr("the tangent of %s degrees has no value"), {RealText(argument)});
        Value = std::tan(Value * DegreesToRadians);
        break;
    case fnSqrt:
        if (Value < 0)
            return FillIn(Tr("the square root of %s, a negative number, has no value"),
                          {RealText(argument)});
        Value = std::sqrt(Value);
        break;
    case fnAbs: Value = std::fabs(Value); break;
    case fnRound: {
        float narrowed = static_cast<float>(Value);
        if (!std::isfinite(narrowed))
            return FillIn(Tr("%s is too large to round"), {RealText(argument)});
        float down = std::floor(narrowed), diff = narrowed - down;
        bool up = diff > 0.5f || (diff == 0.5f && std::fmod(down, 2.0f) != 0);
        Value = up ? down + 1 : down;
        break;
    }
    default: break;
    }
    if (!std::isfinite(Value))
        return FillIn(Tr("%s of %s has no value"),
                      {MacroFunctions[Function], RealText(argument)});
    return {};
}

std::string TMacroStatement::Combine(TExpression &E, long double Value) const
{
    char op = E.Operator;
    E.Operator = 0;
    if (!E.HaveResult) {
        E.Result = Value;
        E.HaveResult = true;
        return {};
    }
    if (!op)
        return FillIn(Tr("two values with no operator between them: %s %s"),
                      {RealText(E.Result), RealText(Value)});
    if (op == '/' && Value == 0)
        return FillIn(Tr("division by zero: %s / 0"), {RealText(E.Result)});
    const std::string values = RealText(E.Result) + " " + op + " " + RealText(Value);
    switch (op) {
    case '+': E.Result += Value; break;
    case '-': E.Result -= Value; break;
    case '*': E.Result *= Value; break;
    default: E.Result /= Value; break;
    }
    if (!std::isfinite(E.Result))
        return FillIn(Tr("%s is too large a value"), {values});
    return {};
}

// Why a number token of an expression reads as no value.
std::string TMacroStatement::NumberFault(const std::string &Token) const
{
    const bool signed_ = !Token.empty() && (Token[0] == '-' || Token[0] == '+');
    if (Token.size() > (signed_ ? 1u : 0u) && Token[signed_ ? 1 : 0] == '#')
        return FillIn(Tr("%s names no macro variable (#1 to #33, #100 to #149, #500 to #531)"),
                      {Token});
    if (Token.size() > MaxLiteralLength)
        return FillIn(Tr("%s has more than %s characters"),
                      {Token, std::to_string(MaxLiteralLength)});
    return FillIn(Tr("%s is no number"), {Token});
}

bool TMacroStatement::Holds(int Comparison, long double Left, long double Right) const
{
    switch (Comparison) {
    case 0: return Left == Right;
    case 1: return Left != Right;
    case 2: return Left > Right;
    case 3: return Left >= Right;
    case 4: return Left < Right;
    default: return Left <= Right;
    }
}

// The test of an IF holds one value on each side of its comparison, then
// its closing bracket: a function (FIX[#1]) or a sum (#2+1) there has no
// value of its own, and the test would be decided on a number the program
// does not give. False after message 52 naming what stands there.
bool TMacroStatement::ComparesTwoValues(size_t Left) const
{
    for (size_t at : {Left, Left + 2}) {
        const std::string &operand = FTokens[at];
        if (!operand.empty() && IsLetter(operand[0])) {
            FParser.ReportMacroError(
                FGroups.LineNumber, FTokens,
                FillIn(Tr("%s is not a word of the macro language"), {operand}));
            return false;
        }
    }
    if (Left + 3 < FTokens.size() && FTokens[Left + 3] == "]")
        return true;
    FParser.ReportMacroError(FGroups.LineNumber, FTokens,
                             Tr("a test holds one value on each side of its comparison"));
    return false;
}

// IF [a cmp b] THEN statement: the statement is parsed into the same record.
void TMacroStatement::RunIf()
{
    if (!TakeUntil('[')) {
        Fail(Tr("the test of an IF stands in brackets: IF [#1 LT 5] THEN ..."));
        return;
    }
    if (FAt + 3 > FTokens.size()) {
        Fail(Tr("a test holds one value on each side of its comparison"));
        return;
    }
    long double left = NoValue, right = NoValue;
    if (!FParser.ReadReal(FTokens[FAt], left))
        left = NoValue;
    int comparison = TablePrefixIndex(MacroComparisons, FTokens[FAt + 1]);
    if (!FParser.ReadReal(FTokens[FAt + 2], right))
        right = NoValue;
    FAt += 3;
    if (!ComparesTwoValues(FAt - 3))
        return;
    if (comparison < 0) {
        Fail(FillIn(Tr("%s is no comparison: EQ NE GT GE LT LE"), {FTokens[FAt - 2]}));
        return;
    }
    if (!Holds(comparison, left, right))
        return;
    // The statement is the rest after the test's bracket and THEN, its own
    // brackets kept ("#5=SIN[30]"); blanks keep its tokens apart as written.
    ++FAt;
    if (FAt < FTokens.size() && FTokens[FAt] == "THEN")
        ++FAt;
    FParser.ParseLine(JoinTokens(std::vector<std::string>(FTokens.begin() + FAt, FTokens.end()),
                                 " "),
                      FGroups);
}

void CNCLineParser::ClearPresence(TCNC_Groups &Groups)
{
    for (bool &set : Groups.WordSet)
        set = false;
    for (bool &set : Groups.GroupSet)
        set = false;
}

// A slashed zero (code 216, or its two-byte UTF-8 form) is a zero.
void CNCLineParser::UpperPlain(const std::string &Line, std::string &Text)
{
    const size_t size = Line.size();
    Text.resize(size);
    // Plain ASCII, nearly every line, eight characters at a time: a byte
    // from "a" to "z" loses its 0x20 bit.
    const char *in = Line.data();
    char *out = Text.data();
    constexpr uint64_t Ones = 0x0101010101010101u;
    uint64_t seen = 0;
    size_t at = 0;
    for (; at + 8 <= size; at += 8) {
        uint64_t word = 0;
        std::memcpy(&word, in + at, 8);
        seen |= word;
        const uint64_t fromA = word + Ones * (0x80 - 'a');
        const uint64_t pastZ = word + Ones * (0x80 - 'z' - 1);
        word -= ((fromA & ~pastZ) & Ones * 0x80) >> 2;
        std::memcpy(out + at, &word, 8);
    }
    for (; at < size; ++at) {
        const auto code = static_cast<unsigned char>(in[at]);
        seen |= code;
        out[at] = static_cast<char>(code - (static_cast<unsigned>(code - 'a') < 26u ? 32 : 0));
    }
    if ((seen & Ones * 0x80) == 0)
        return;
    for (size_t i = 0; i < size; ++i) {
        char c = Line[i];
        auto code = static_cast<unsigned char>(c);
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        } else if (code >= 0x80) {
            bool utf8 = code == 0xC3 && i + 1 < size && static_cast<unsigned char>(Line[i + 1]) == 0x98;
            if (utf8)
                ++i;
            if (code == 216 || utf8)
                c = '0';
        }
        *out++ = c;
    }
    Text.resize(static_cast<size_t>(out - Text.data()));
}

void CNCLineParser::SplitText(std::string &Text, TTokenViews &Tokens)
{
    static constexpr std::string_view CommentRest = "1";
    Tokens.clear();
    char *const text = Text.data();
    const size_t size = Text.size();
    size_t i = 0;
    while (true) {
        while (i < size && (CharClass(text[i]) & ccSeparator))
            ++i;
        if (i >= size)
            break;
        if (text[i] == ':')
            text[i] = 'O'; // a program number written with a colon
        const size_t start = i++;
        const uint8_t kind = CharClass(text[start]);
        if (kind & ccForeign) {
            // A character beyond ASCII is a token of its own, which the
            // line is refused for; a no-break space is a blank.
            const TProgramCharacter c = ProgramCharacterAt(std::string_view(text, size), start);
            i = start + c.Length;
            if (IsBlankCharacter(c.Code))
                continue;
        } else if (kind & ccLetter) {
            const size_t limit = std::min(size, start + MaxLetterRun);
            while (i < limit && (CharClass(text[i]) & ccLetter))
                ++i;
        } else if (kind & ccNumberStart) {
            const size_t limit = std::min(size, start + MaxNumberToken);
            while (i < limit && (CharClass(text[i]) & ccNumberPart))
                ++i;
        }
        Tokens.emplace_back(text + start, i - start);
        if (i - start == 1 && text[start] == '(') {
            Tokens.push_back(CommentRest); // a comment: the rest of the line is not split
            break;
        }
    }
}

std::vector<std::string> CNCLineParser::SplitLine(const std::string &Line)
{
    std::string text;
    TTokenViews views;
    UpperPlain(Line, text);
    SplitText(text, views);
    return std::vector<std::string>(views.begin(), views.end());
}

// One word of a plain line as read, before it is written into the record.
struct CNCLineParser::TPlainWord {
    int Index;
    int Group;  // the group an integer word sets, -1 for none
    int Number; // an integer word's value
    long double Value;
};

bool CNCLineParser::ParsePlainLine(const std::string &Line, TCNC_Groups &Groups)
{
    constexpr size_t MaxPlainWords = 24; // a longer line goes the full way
    std::array<TPlainWord, MaxPlainWords> words;
    size_t count = 0;
    const char *at = Line.data();
    const char *const end = at + Line.size();
    while (true) {
        while (at < end && static_cast<unsigned char>(*at) <= ' ')
            ++at;
        if (at == end)
            break;
        // One capital letter: a small letter, a run of letters (a macro
        // word, a keyword) or any mark needs the full reader.
        const char letter = *at++;
        if (letter < 'A' || letter > 'Z' || count == MaxPlainWords)
            return false;
        const int index = LetterIndex(std::string_view(&letter, 1));
        if (index < 0)
            return false;
        while (at < end && static_cast<unsigned char>(*at) <= ' ')
            ++at;
        // Its number: a sign or point only first, no "#", at most as long
        // as a literal may be.
        const char *const start = at;
        if (at < end && (*at == '-' || *at == '+' || *at == '.' || IsDigit(*at)))
            ++at;
        while (at < end && (IsDigit(*at) || *at == '.'))
            ++at;
        const std::string_view number(start, static_cast<size_t>(at - start));
        if (number.empty() || number.size() > MaxLiteralLength)
            return false;
        TPlainWord &word = words[count++];
        word.Index = index;
        if (!ReadPlainWord(number, word))
            return false;
    }
    // Two G codes of one group, or a move with a hole: the full reader
    // reports them.
    uint32_t gGroups = 0;
    bool cycleCode = false;
    for (size_t i = 0; i < count; ++i) {
        if (words[i].Index != wG)
            continue;
        const uint32_t bit = 1u << words[i].Group;
        if (gGroups & bit)
            return false;
        gGroups |= bit;
        cycleCode = cycleCode || IsCycleCode(words[i].Number);
    }
    if (cycleCode && (gGroups & (1u << gMotion)))
        return false;
    // In the order of the line, as the full reader writes them.
    Groups.Groups[gNonModal] = 0;
    Groups.Groups[gBlockDelete] = 0;
    for (size_t i = 0; i < count; ++i) {
        const TPlainWord &word = words[i];
        if (word.Group >= 0) {
            Groups.Groups[word.Group] = word.Number;
            Groups.GroupSet[word.Group] = true;
        }
        Groups.Words[word.Index] = word.Value;
        if (word.Index == wM)
            FMCodes.push_back(word.Number);
        Groups.WordSet[word.Index] = true;
    }
    return EndCycleAtMotion(Groups);
}

// The value of a word with a plain number, by the rules of its letter.
bool CNCLineParser::ReadPlainWord(std::string_view Number, TPlainWord &Word) const
{
    Word.Group = -1;
    Word.Number = 0;
    TWholeWord whole{};
    if (Word.Index == wG) {
        if (!ReadInteger(Number, MaxGCode, Word.Number))
            return false;
        Word.Group = GCodeGroup(Word.Number);
        if (Word.Group < 0)
            return false;
    } else if (WholeWordRule(Word.Index, whole)) {
        if (!ReadInteger(WholeWordDigits(Word.Index, Number), whole.Maximum, Word.Number))
            return false;
        Word.Group = whole.Group;
    } else {
        return PlainDecimalToReal(Number, Word.Value);
    }
    Word.Value = Word.Number;
    return true;
}

bool CNCLineParser::ParseLine(const std::string &Line, TCNC_Groups &Groups)
{
    ClearPresence(Groups);
    FMCodes.clear();
    // A plain line, nearly every line of a program, is neither a macro
    // statement nor a copyright notice, and carries no block-delete mark.
    if (ParsePlainLine(Line, Groups))
        return FMCodes.size() < 2 || MCodesGoTogether(Groups);
    UpperPlain(Line, FText);
    // A copyright notice is a comment whatever it looks like.
    if (FText.find("COPYRIGHT") != std::string::npos)
        FTokens.assign({"(", "1"});
    else
        SplitText(FText, FTokens);
    if (RefusesForeignCharacter(Line, Groups))
        return false;
    const TMacroKind kind = MacroKind(FTokens);
    if (kind == mkNone) {
        if (BlockSkip && SkipsBlock(Line, Groups)) {
            FMCodes.clear(); // a skipped block carries out none of its codes
            return true;
        }
        const bool status = ParseWords(Line, FTokens, Groups);
        return (FMCodes.size() < 2 || MCodesGoTogether(Groups)) && status;
    }
    // Statements run over tokens of their own: IF parses a line again.
    const std::vector<std::string> tokens(FTokens.begin(), FTokens.end());
    TMacroStatement statement(*this, tokens, Groups);
    switch (kind) {
    case mkGoto:
        statement.RunGoto();
        return true;
    case mkIf:
        statement.RunIf();
        return true;
    case mkAssign:
        if (statement.RunAssignment())
            return true;
        break;
    default:
        break;
    }
    return ParseWords(Line, FTokens, Groups);
}

namespace {

// The token that starts the text of a line that is no NC words: a comment,
// an operator's message or question, a sub-program's file name.
bool StartsFreeText(const std::vector<std::string_view> &Tokens, size_t At)
{
    const std::string_view token = Tokens[At];
    return token == "(" || token == "!" || token == "?" ||
           (token == "SUBPROGRAM" && At > 0 && Tokens[At - 1] == "[");
}

// The blank-parted piece of Line that holds the byte at At.
std::string_view WordAround(std::string_view Line, size_t At)
{
    auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == ';'; };
    size_t start = At, end = At;
    while (start > 0 && !isBlank(Line[start - 1]))
        --start;
    while (end < Line.size() && !isBlank(Line[end]))
        ++end;
    return Line.substr(start, end - start);
}

} // namespace

// A character beyond ASCII in the words of a line ("X4" and a fullwidth
// zero, "X" and an en dash before "40") is no part of a number or an
// address: passed over, the word would read as another value (X4, X+40).
// The line is refused naming the word and the character; a comment, a
// message and a file name keep any character.
bool CNCLineParser::RefusesForeignCharacter(const std::string &Line, TCNC_Groups &Groups)
{
    for (size_t i = 0; i < FTokens.size(); ++i) {
        const std::string_view token = FTokens[i];
        if (StartsFreeText(FTokens, i))
            return false;
        if (!IsForeign(token[0]))
            continue;
        const size_t at = Line.find(token);
        const TProgramCharacter c = ProgramCharacterAt(token, 0);
        const std::string word =
            at == std::string::npos ? std::string(token) : std::string(WordAround(Line, at));
        ReportWordError(Groups.LineNumber, Mess().MessageText(MsgUnknownToken),
                        FillIn(Tr("%s: the character \"%s\" (%s) is no part of the NC language; "
                                  "a comment may hold it"),
                               {QuoteForMessage(ShownProgramText(word), 40),
                                ShownProgramText(token), CharacterCode(c.Code)}),
                        MsgUnknownToken);
        return true;
    }
    return false;
}

namespace {

enum TMCodeKind { mkSetUp, mkSpindle, mkAfterMove, mkProgramFlow, mkCallOrReturn };

TMCodeKind MCodeKind(int M)
{
    switch (M) {
    case 3: case 4: return mkSpindle;
    case 5: return mkAfterMove;
    case 9: return mkAfterMove;
    case 0: case 1: case 2: case 30: return mkProgramFlow;
    case 98: case 99: return mkCallOrReturn;
    default: return mkSetUp;
    }
}

// Spindle on and every code that is no stop acts before the move.
bool ActsBeforeMove(int M)
{
    const TMCodeKind kind = MCodeKind(M);
    return kind == mkSetUp || kind == mkSpindle;
}

bool IsSpindleCode(int M) { return M == 3 || M == 4 || M == 5; }
bool IsFlowCode(int M)
{
    const TMCodeKind kind = MCodeKind(M);
    return kind == mkProgramFlow || kind == mkCallOrReturn;
}

} // namespace

bool CNCLineParser::MCodesGoTogether(const TCNC_Groups &Groups)
{
    for (size_t i = 0; i < FMCodes.size(); ++i)
        for (size_t j = i + 1; j < FMCodes.size(); ++j) {
            const int a = FMCodes[i], b = FMCodes[j];
            if (!(IsSpindleCode(a) && IsSpindleCode(b)) && !(IsFlowCode(a) && IsFlowCode(b)))
                continue;
            FLastError = Mess().MessageText(MsgBadValue);
            ReportWordError(Groups.LineNumber, FLastError,
                            FillIn(Tr("M%s M%s: two M codes that cannot share a block"),
                                   {TwoDigits(a), TwoDigits(b)}),
                            MsgBadValue);
            return false;
        }
    return true;
}

bool CNCLineParser::ActsAfterMove(int MCode)
{
    return !ActsBeforeMove(MCode);
}

void CNCLineParser::OrderMCodes(const std::vector<int> &Codes, std::vector<TMCodeStep> &Steps)
{
    Steps.clear();
    // The new tool goes in before the spindle starts: a spindle started
    // first would turn the old tool through the change.
    for (int m : Codes)
        if (m == 6)
            Steps.push_back({m, false});
    for (int m : Codes)
        if (m != 6 && ActsBeforeMove(m))
            Steps.push_back({m, false});
    if (Steps.empty())
        Steps.push_back({NoMoveCode, true});
    else
        Steps.back().WithMove = true;
    // Spindle and coolant off, then a stop or the end, then a call.
    for (const TMCodeKind kind : {mkAfterMove, mkProgramFlow, mkCallOrReturn})
        for (int m : Codes)
            if (MCodeKind(m) == kind)
                Steps.push_back({m, false});
}

// With block skip on, a line with a "/" token is read on a copy first:
// whether its mark counts (a "/" after a comment or taken as a value does
// not) is known only once the line is read, and a skipped block must leave
// the modal state as it was.
bool CNCLineParser::SkipsBlock(const std::string &Line, TCNC_Groups &Groups)
{
    if (std::find(FTokens.begin(), FTokens.end(), "/") == FTokens.end())
        return false;
    TCNC_Groups trial = Groups;
    FQuiet = true;
    ParseWords(Line, FTokens, trial);
    FQuiet = false;
    if (trial.Groups[gBlockDelete] != 1)
        return false;
    Groups.Groups[gNonModal] = 0;
    Groups.Groups[gBlockDelete] = 1;
    Groups.GroupSet[gBlockDelete] = true;
    return true;
}

bool CNCLineParser::ParseWords(const std::string &Line, const TTokenViews &Tokens,
                               TCNC_Groups &Groups)
{
    Groups.Groups[gNonModal] = 0;
    Groups.Groups[gBlockDelete] = 0;
    FGGroups = 0;
    bool status = true;
    for (size_t at = 0; at < Tokens.size();) {
        const std::string_view token = Tokens[at++];
        int index = LetterIndex(token);
        if (index < 0) {
            ReportWordError(Groups.LineNumber, Mess().MessageText(MsgUnknownToken),
                            FillIn(Tr("\"%s\" in line:%s"),
                                   {QuoteForMessage(std::string(token)),
                                    QuoteForMessage(ShownProgramText(Line))}),
                            MsgUnknownToken);
            return false;
        }
        // Most words are an address with a number: read here at once. One
        // that does not read goes the long way, which reports it.
        long double value = 0;
        if (IsRealWord(index) && at < Tokens.size() && ReadReal(Tokens[at], value)) {
            ++at;
            Groups.Words[index] = value;
            Groups.WordSet[index] = true;
            status = true;
            continue;
        }
        bool endOfLine = false;
        bool good = ParseWord(Line, Tokens, at, index, Groups, endOfLine);
        if (index != wSlash)
            status = good; // block delete keeps the status of the word before
        if (endOfLine)
            break;
    }
    return EndCycleAtMotion(Groups) && status;
}

// G00 to G03 end an active canned cycle as G80 does: the block is a plain
// move, and the blocks after it drill no hole where the program only moves
// (onto a clamp or a finished face). A block that asks for a move and a
// hole at once cannot be both: it is refused naming the two codes, and the
// cycle ends all the same, so no later block drills.
bool CNCLineParser::EndCycleAtMotion(TCNC_Groups &Groups)
{
    const int cycle = Groups.Groups[gCannedCycle];
    if (!Groups.GroupSet[gMotion] || cycle == 80)
        return true;
    Groups.Groups[gCannedCycle] = 80;
    if (!Groups.GroupSet[gCannedCycle])
        return true;
    FLastError = Mess().MessageText(MsgBadValue);
    ReportWordError(Groups.LineNumber, FLastError,
                    FillIn(Tr("G%s G%s: a move and a canned cycle in one block"),
                           {TwoDigits(Groups.Groups[gMotion]), TwoDigits(cycle)}),
                    MsgBadValue);
    return false;
}

bool CNCLineParser::ParseWord(const std::string &Line, const TTokenViews &Tokens, size_t &At, int Index, TCNC_Groups &Groups, bool &EndOfLine)
{
    switch (Index) {
    case wPercent:
    case wCloseBracket:
        EndOfLine = true;
        break;
    case wComment:
        Groups.Words[wG] = NoGWord;
        EndOfLine = true;
        break;
    case wSlash:
        Groups.Groups[gBlockDelete] = 1;
        Groups.GroupSet[gBlockDelete] = true;
        break;
    case wMessage:
    case wQuestion:
        EndOfLine = ParseMessageMark(Line, Tokens[At - 1], Groups);
        break;
    default: {
        const std::string_view value = At < Tokens.size() ? Tokens[At++] : std::string_view();
        if (!ParseValueWord(Line, Index, value, Groups, EndOfLine)) {
            // A T word fails only on its tool number; every other word on its value.
            FLastError = Mess().MessageText(Index == wT ? MsgToolNumber : MsgBadValue);
            std::string detail = std::string(1, CNCLetters[Index]) + std::string(value);
            if (Index == wG && IsFeedPerRevolution(value))
                detail += ": " + Mess().Translate("no feed per revolution on this mill; F is a "
                                                  "feed per minute (G94)");
            if (!FGroupClash.empty())
                detail = std::move(FGroupClash);
            ReportWordError(Groups.LineNumber, FLastError, detail, MsgBadValue);
            return false;
        }
    }
    }
    Groups.WordSet[Index] = true;
    return true;
}

bool CNCLineParser::IsFeedPerRevolution(std::string_view Value) const
{
    int g = 0;
    return ReadInteger(Value, MaxGCode, g) && g == FeedPerRevolutionCode;
}

bool CNCLineParser::ParseValueWord(const std::string &Line, int Index, std::string_view Value,
                                   TCNC_Groups &Groups, bool &EndOfLine)
{
    if (Index == wG)
        return ParseGCode(Value, Groups);
    if (Index == wBracket)
        return ParseKeyword(Line, Value, Groups, EndOfLine);
    TWholeWord whole{};
    if (WholeWordRule(Index, whole))
        return ParseGroupInteger(WholeWordDigits(Index, Value), whole.Maximum, whole.Group, Index,
                                 Groups);
    long double value = NoValue;
    Groups.Words[Index] = NoValue;
    if (!ReadReal(Value, value))
        return false;
    Groups.Words[Index] = value;
    return true;
}

bool CNCLineParser::ParseGroupInteger(std::string_view Value, int Maximum, int Group, int Word,
                                      TCNC_Groups &Groups)
{
    int number = 0;
    if (!ReadInteger(Value, Maximum, number))
        return false;
    if (Group >= 0) {
        Groups.Groups[Group] = number;
        Groups.GroupSet[Group] = true;
    }
    Groups.Words[Word] = number;
    if (Word == wM)
        FMCodes.push_back(number);
    return true;
}

bool CNCLineParser::ParseGCode(std::string_view Value, TCNC_Groups &Groups)
{
    int g = 0;
    if (!ReadInteger(Value, MaxGCode, g))
        return false;
    const int group = GCodeGroup(g);
    if (group < 0)
        return false;
    // A block holds any number of G codes, one of each modal group: two of
    // one group (G90 G91, G00 G01) ask for two things at once, and the
    // block is refused naming both, the one written first kept.
    const uint32_t bit = 1u << group;
    if (FGGroups & bit) {
        FGroupClash = FillIn(Tr("G%s G%s: two G codes of one group"),
                             {TwoDigits(Groups.Groups[group]), TwoDigits(g)});
        return false;
    }
    FGGroups |= bit;
    Groups.Groups[group] = g;
    Groups.GroupSet[group] = true;
    Groups.Words[wG] = g;
    return true;
}

bool CNCLineParser::ParseKeyword(const std::string &Line, std::string_view Value,
                                 TCNC_Groups &Groups, bool &EndOfLine)
{
    int keyword = KeywordIndex(Value);
    if (keyword < 0) {
        Groups.Groups[gKeyword] = NoBracketKeyword;
        return false;
    }
    Groups.Groups[gKeyword] = keyword;
    Groups.GroupSet[gKeyword] = true;
    if (std::string(BracketKeywords[keyword]) == "SUBPROGRAM") {
        Groups.RestOfLine = RestOfLineAfter(Line, Value);
        EndOfLine = !Groups.RestOfLine.empty();
    }
    Groups.Words[wG] = NoGWord;
    return true;
}

// "!" message and "?" question: the rest of the line is the operator's text.
bool CNCLineParser::ParseMessageMark(const std::string &Line, std::string_view Mark,
                                     TCNC_Groups &Groups)
{
    Groups.RestOfLine = RestOfLineAfter(Line, Mark);
    Groups.Words[wG] = NoGWord;
    return !Groups.RestOfLine.empty();
}

// #n reads variable n (nearest integer); otherwise a plain decimal integer.
// The value must lie between 0 and Maximum.
bool CNCLineParser::ReadInteger(std::string_view Token, int Maximum, int &Value) const
{
    long long number = 0;
    if (!Token.empty() && Token[0] == '#') {
        long double variable = 0;
        if (!ReadVariable(Token.substr(1), variable) || !FitsInt32(variable))
            return false;
        number = Round(variable);
    } else if (!ReadPlainInteger(Token, number)) {
        return false;
    }
    if (number < 0 || number > Maximum)
        return false;
    Value = static_cast<int>(number);
    return true;
}

// #n, -#n and +#n read variable n; a literal has at most 9 characters.
bool CNCLineParser::ReadReal(std::string_view Token, long double &Value) const
{
    bool signedVariable = Token.size() > 1 && (Token[0] == '-' || Token[0] == '+') && Token[1] == '#';
    if (signedVariable || (!Token.empty() && Token[0] == '#')) {
        long double variable = 0;
        if (!ReadVariable(Token.substr(signedVariable ? 2 : 1), variable))
            return false;
        Value = Token[0] == '-' ? -variable : variable;
        return true;
    }
    // A "#" further in is no number: the reader refuses it.
    if (Token.size() > MaxLiteralLength)
        return false;
    return TextToReal(Token, Value);
}

// A number that names no variable is no value (never the number itself).
bool CNCLineParser::ReadVariable(std::string_view NumberText, long double &Value) const
{
    int number = -1;
    if (!TMacroVars::IsValidVar(std::string(NumberText), number))
        return false;
    Value = FMacrovars ? FMacrovars->GetVarValue(number) : 0;
    return true;
}

void CNCLineParser::StoreVariable(int Number, long double Value)
{
    if (FMacrovars)
        FMacrovars->SetVar(Number, Value); // a number that is no variable is ignored
}

void CNCLineParser::ReportWordError(int Line, const std::string &EventText,
                                    const std::string &Detail, int BoxMessage)
{
    if (FQuiet)
        return;
    if (OnErrorEvent)
        OnErrorEvent(this, Line, Detail, EventText);
    if (ShowErrorDialogueBox)
        Mess().ShowMessageByIndex(BoxMessage, mtInformation, mbOK);
}

void CNCLineParser::ReportMacroError(int Line, const std::vector<std::string> &Tokens,
                                    const std::string &Values)
{
    if (OnErrorEvent)
        OnErrorEvent(this, Line,
                     (Values.empty() ? "" : Values + ": ") +
                         QuoteForMessage(JoinTokens(Tokens, " ")),
                     Mess().MessageText(MsgMacroStructure));
    Mess().ShowMessageByIndex(MsgMacroStructure, mtInformation, mbOK);
}

} // namespace orv
