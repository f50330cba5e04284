/*
 * The shared behaviour of a list of 16-bit strings, built only on the storage methods a subclass
 * supplies (Get, GetCount, Insert, Delete, Clear and the object slots); TWideStringList keeps them
 * in a vector. Each bulk change holds an update, and BeginUpdate and EndUpdate keep a nesting
 * count so SetUpdateState hears only the outermost pair. Text passes through GetTextStr and
 * SetTextStr: a save writes FE FF and little-endian units of that text, a load finds mark and byte
 * order with WideTextOfBytes, and the form value writes each unit as four hexadecimal digits.
 */
#include "components/widestrings/WStrList.h"

#include "components/widestrings/Langs.h"
#include "platform/SafeSave.h"

#include <fstream>
#include <iterator>
#include <sstream>

namespace orv {

namespace {
// Lower case for comparing, whatever the process's C locale: ASCII,
// Latin-1, Greek and Cyrillic capitals.
char16_t Folded(char16_t C) {
    // Capitals sit 0x20 below their small letters in ASCII, Latin-1 (0xD7, the multiplication
    // sign, aside), Greek and the main Cyrillic block; U+0410 folds to U+0430.
    if ((C >= u'A' && C <= u'Z') || (C >= 0xC0 && C <= 0xDE && C != 0xD7) ||
        (C >= 0x391 && C <= 0x3A9) || (C >= 0x410 && C <= 0x42F))
        return char16_t(C + 0x20);
    // These Cyrillic capitals have their small letters 0x50 higher: U+0401 folds to U+0451.
    if (C >= 0x400 && C <= 0x40F)
        return char16_t(C + 0x50);
    return C;
}

// Holds an update for a scope.
struct TUpdate {
    // The destructor ends the update however the scope is left, an exception included.
    explicit TUpdate(TWideStrings &L) : List(L) { List.BeginUpdate(); }
    ~TUpdate() { List.EndUpdate(); }
    TWideStrings &List;
};
} // namespace

TWideStrings::TWideStrings() : FLanguage(DefaultLanguage()) {}

void *TWideStrings::GetObject(int) const {
    return nullptr;
}

void TWideStrings::Put(int Index, const std::u16string &S) {
    // The object is taken first because Delete drops it and Insert adds the string without one; it
    // is put back afterwards.
    void *object = GetObject(Index);
    Delete(Index);
    Insert(Index, S);
    PutObject(Index, object);
}

void TWideStrings::PutObject(int, void *) {}

std::u16string TWideStrings::GetTextStr() const {
    std::u16string text;
    for (int i = 0; i < GetCount(); ++i)
        text += Get(i) + u"\r\n";
    return text;
}

void TWideStrings::SetTextStr(const std::u16string &Text) {
    TUpdate update(*this);
    Clear();
    size_t start = 0;
    for (size_t i = 0; i < Text.size(); ++i) {
        if (Text[i] != u'\r' && Text[i] != u'\n')
            continue;
        Add(Text.substr(start, i - start));
        // CR LF is one break; a CR followed by anything else, or last, is a break of its own:
        // "a\r\n\nb" gives "a", "" and "b".
        if (Text[i] == u'\r' && i + 1 < Text.size() && Text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // Text after the last break is one more line; a break at the very end adds none.
    if (start < Text.size())
        Add(Text.substr(start));
}

int TWideStrings::Add(const std::u16string &S) {
    int index = GetCount();
    Insert(index, S);
    return index;
}

int TWideStrings::AddObject(const std::u16string &S, void *Object) {
    int index = Add(S);
    PutObject(index, Object);
    return index;
}

void TWideStrings::AddStrings(const TWideStrings &Other) {
    TUpdate update(*this);
    for (int i = 0; i < Other.GetCount(); ++i)
        AddObject(Other.Get(i), Other.GetObject(i));
}

void TWideStrings::Assign(const TWideStrings &Other) {
    if (&Other == this)
        return;
    TUpdate update(*this);
    Clear();
    AddStrings(Other);
}

void TWideStrings::Assign(const std::vector<std::string> &Other) {
    TUpdate update(*this);
    // Nothing is cleared: the strings are appended to what the list holds.
    for (const std::string &s : Other)
        Add(TextToWide(s, LocaleCodePage(DefaultLanguage())));
}

void TWideStrings::Exchange(int A, int B) {
    TUpdate update(*this);
    // Both strings and objects are copied before the first Put overwrites A; each PutObject
    // follows its Put because the base Put restores the slot's old object.
    std::u16string sa = Get(A), sb = Get(B);
    void *oa = GetObject(A), *ob = GetObject(B);
    Put(A, sb);
    PutObject(A, ob);
    Put(B, sa);
    PutObject(B, oa);
}

void TWideStrings::Move(int From, int To) {
    if (From == To)
        return;
    TUpdate update(*this);
    std::u16string s = Get(From);
    void *o = GetObject(From);
    // To indexes the list after the Delete: moving 0 to 2 in a, b, c gives b, c, a.
    Delete(From);
    Insert(To, s);
    PutObject(To, o);
}

int TWideStrings::IndexOf(const std::u16string &S) const {
    for (int i = 0; i < GetCount(); ++i) {
        std::u16string item = Get(i);
        // Folding maps unit to unit, so strings of different lengths can never match.
        if (item.size() != S.size())
            continue;
        bool same = true;
        for (size_t k = 0; same && k < S.size(); ++k)
            same = Folded(item[k]) == Folded(S[k]);
        if (same)
            return i;
    }
    return -1;
}

bool TWideStrings::Equals(const TWideStrings &Other) const {
    if (GetCount() != Other.GetCount())
        return false;
    for (int i = 0; i < GetCount(); ++i)
        if (Get(i) != Other.Get(i))
            return false;
    return true;
}

void TWideStrings::BeginUpdate() {
    if (FUpdateCount++ == 0)
        SetUpdateState(true);
}

void TWideStrings::EndUpdate() {
    if (--FUpdateCount == 0)
        SetUpdateState(false);
}

namespace {

// FE FF marks big-endian units, but our own lists write FE FF before
// little-endian ones: the order in which more units read as ASCII (Latin
// text, and the CR LF our lists end every line with) is the file's. With no
// such unit either way the mark counts as written.
bool UnitsAreLittleEndian(const std::string &Bytes, size_t At)
{
    size_t little = 0, big = 0;
    for (; At + 1 < Bytes.size(); At += 2) {
        // Each unit counts for the order in which its high byte is zero and its low byte ASCII:
        // "A\r" stored as 41 00 0D 00 gives little 2, big 0.
        little += Bytes[At + 1] == 0 && uint8_t(Bytes[At]) < 0x80;
        big += Bytes[At] == 0 && uint8_t(Bytes[At + 1]) < 0x80;
    }
    return little > big;
}

} // namespace

std::u16string WideTextOfBytes(const std::string &Bytes) {
    size_t at = 0;
    bool little = true;
    // FF FE is always little-endian; without a mark the units are read from byte 0 as
    // little-endian.
    if (Bytes.size() >= 2 && uint8_t(Bytes[0]) == 0xFF && uint8_t(Bytes[1]) == 0xFE) {
        at = 2;
    } else if (Bytes.size() >= 2 && uint8_t(Bytes[0]) == 0xFE && uint8_t(Bytes[1]) == 0xFF) {
        at = 2;
        little = UnitsAreLittleEndian(Bytes, at);
    }
    std::u16string text;
    text.reserve(Bytes.size() / 2);
    // The bound at + 1 drops a lone last byte.
    for (; at + 1 < Bytes.size(); at += 2) {
        const uint8_t first = uint8_t(Bytes[at]), second = uint8_t(Bytes[at + 1]);
        text += little ? char16_t(first | second << 8) : char16_t(second | first << 8);
    }
    return text;
}

bool TWideStrings::LoadFromStream(std::istream &In) {
    std::string bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
    SetTextStr(WideTextOfBytes(bytes));
    // The end of the stream sets only eof and fail, so only a stream error gives false.
    return !In.bad();
}

bool TWideStrings::SaveToStream(std::ostream &Out) const {
    // FE FF, then each unit low byte first: the order WideTextOfBytes finds by counting units.
    std::string bytes = "\xFE\xFF";
    for (char16_t c : GetTextStr()) {
        bytes += char(c & 0xFF);
        bytes += char(c >> 8);
    }
    Out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(Out);
}

bool TWideStrings::LoadFromFile(const std::string &FileName) {
    std::ifstream in(FileName, std::ios::binary);
    return in && LoadFromStream(in);
}

bool TWideStrings::SaveToFile(const std::string &FileName) const {
    std::ostringstream out;
    // The bytes are formed in memory first, so the file is only replaced once the whole text is
    // written.
    return SaveToStream(out) && SaveFileReplacing(FileName, out.str());
}

std::string TWideStrings::WideStringsProperty() const {
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (char16_t c : GetTextStr())
        for (int shift = 12; shift >= 0; shift -= 4)
            hex += digits[(c >> shift) & 0xF];
    return hex;
}

namespace {
int HexDigit(char C) {
    if (C >= '0' && C <= '9')
        return C - '0';
    if (C >= 'A' && C <= 'F')
        return C - 'A' + 10;
    if (C >= 'a' && C <= 'f')
        return C - 'a' + 10;
    return -1;
}
} // namespace

bool TWideStrings::ReadWideStringsProperty(const std::string &Hex, std::string *Error) {
    std::u16string text;
    // The list is changed only after every group has been read, so a bad group leaves it as it
    // was; "00410" reads as "A".
    for (size_t i = 0; i + 4 <= Hex.size(); i += 4) {
        unsigned unit = 0;
        for (size_t k = i; k < i + 4; ++k) {
            const int digit = HexDigit(Hex[k]);
            if (digit < 0) {
                if (Error)
                    *Error = "Error reading WideStrings: \"" + Hex.substr(i, 4) +
                             "\" is not a hexadecimal character code";
                return false;
            }
            unit = unit << 4 | unsigned(digit);
        }
        // Units are kept as they are, surrogates included.
        text += char16_t(unit);
    }
    SetTextStr(text);
    if (Error)
        Error->clear();
    return true;
}

void TWideStringList::Delete(int Index) {
    FItems.erase(FItems.begin() + Index);
}

void TWideStringList::Insert(int Index, const std::u16string &S) {
    // A negative index appends as well.
    if (Index < 0 || Index >= int(FItems.size()))
        FItems.push_back({S, nullptr});
    else
        FItems.insert(FItems.begin() + Index, {S, nullptr});
}

} // namespace orv
