/*
 * Reads the main settings file for the active machine and the path of the machine list file. In
 * that list file, the [Millers] section maps each machine name to a path prefix. A machine's
 * parameter file is that prefix, then the name, then ".ini", resolved against the main settings
 * folder and the list folder. Every query opens the INI file again, so only the active name is
 * cached. Edits pass through TypedValue before WriteValue or WriteFlag store them. Copy, Delete
 * and SetActive change the list file and the main settings file.
 */
#include "machine/MachineList.h"

#include "engine/core/Mess.h"
#include "engine/core/TypedNumber.h"
#include "machine/Read_Machinedata_file.h"
#include "platform/IniFile.h"
#include "platform/MessageService.h"
#include "platform/NumberText.h"
#include "platform/Paths.h"

#include <cstdint>
#include <limits>

namespace orv {

namespace {

// Section of the list file whose keys are machine names and whose values are the prefixes of their
// parameter files.
constexpr const char *Millers = "Millers";
constexpr const char *ComPortKey = "Com Port";
constexpr const char *LinkSection = "Communications";
constexpr const char *ConsoleSection = "Input/Output Devices";

// Accepts "M" or "m" followed by one or two digits: "M7" and "m42" pass, while "M", "M100" and
// "MX" fail.
bool IsMCodeSection(const std::string &Section)
{
    // The size check bounds the digits to one or two before any character is looked at.
    if (Section.size() < 2 || Section.size() > 3 || (Section[0] != 'M' && Section[0] != 'm'))
        return false;
    for (size_t i = 1; i < Section.size(); ++i)
        if (Section[i] < '0' || Section[i] > '9')
            return false;
    return true;
}

std::string Translate(const std::string &Text) { return Mess().Translate(Text); }

void CreationError()
{
    MessageDlg("", Translate("Sorry Error in creating that name"), mtError, mbOK);
}

// A machine's name is a key of the list file and the stem of its parameter
// file in the list's folder: it may not end the key ("="), open a section
// ("[", "]", a leading ";" comment), or leave the folder.
bool UsableName(const std::string &Name)
{
    // ".." is refused anywhere in the name, not only as a whole path part.
    if (Name.empty() || Name[0] == ';' || Name.find("..") != std::string::npos)
        return false;
    for (unsigned char c : Name)
        if (c < 0x20 || c == 0x7F || c == '=' || c == '[' || c == ']' || c == '/' || c == '\\')
            return false;
    return true;
}

} // namespace

// The order of the tests matters: "TRUE" and "FALSE" are taken as flags before the number test.
// Text that TryStrToFloat rejects falls to the comma test, so "A,B" gives picTextWithComma and
// "abc" gives picText.
int KeyPicture(const std::string &Value)
{
    std::string upper = UpperCase(Value);
    if (upper == "TRUE" || upper == "FALSE")
        return picFlag;
    // The parsed number is thrown away; only whether the parse succeeded picks the picture.
    long double number = 0;
    if (TryStrToFloat(Value, number))
        return picNumber;
    return Value.find(',') != std::string::npos ? picTextWithComma : picText;
}

// Text holding a comma gets no editor row; numbers, plain text and anything else get an edit row.
TRowKind RowKind(int KeyPicture)
{
    switch (KeyPicture) {
    case picFlag: return TRowKind::Check;
    case picTextWithComma: return TRowKind::None;
    default: return TRowKind::Edit;
    }
}

// The active name is stored upper-cased. The list file path is resolved against the folder of the
// main settings file.
TMachineList::TMachineList(const std::string &MainSettingsFile)
    : FMainSettings(FindFileNoCase(MainSettingsFile))
{
    TIniFile main(FMainSettings);
    FActive = UpperCase(main.ReadString("Default Settings", "Active Machine", ""));
    std::string list = UpperCase(main.ReadString("directories", "machine list file", ""));
    FListFile = ResolveMachineDataPath(list, ExtractFilePath(FMainSettings), "");
}

// Reads the list file again on every call, so edits made through Copy or Delete show at once.
std::vector<std::string> TMachineList::Machines() const
{
    return TIniFile(FListFile).ReadSection(Millers);
}

bool TMachineList::IsActive(const std::string &Machine) const { return SameText(Machine, FActive); }

// Case-insensitive, so "bench" counts as listed when the file holds "Bench".
bool TMachineList::Listed(const std::string &Machine) const
{
    for (const std::string &m : Machines())
        if (SameText(m, Machine))
            return true;
    return false;
}

// Returns an empty prefix for a machine that is not in [Millers].
std::string TMachineList::Prefix(const std::string &Machine) const
{
    return TIniFile(FListFile).ReadString(Millers, Machine, "");
}

// For example, a prefix of "mills\" for "Bench" gives "mills\Bench.ini", which is then resolved
// against both folders.
std::string TMachineList::ParameterFile(const std::string &Machine) const
{
    return ResolveMachineDataPath(Prefix(Machine) + Machine + ".ini",
                                  ExtractFilePath(FMainSettings), ExtractFilePath(FListFile));
}

std::vector<std::string> TMachineList::Sections(const std::string &Machine) const
{
    std::string file = ParameterFile(Machine);
    // A missing parameter file yields no sections rather than an INI object that would create the
    // file on write.
    if (!FileExists(file))
        return {};
    return TIniFile(file).ReadSections();
}

// Reads the sections again on each call. An out-of-range Index gives picMachine (0). A plain
// section's picture is its index plus one, so section 3 gets picture 4.
int TMachineList::SectionPicture(const std::string &Machine, int Index) const
{
    std::vector<std::string> sections = Sections(Machine);
    if (Index < 0 || Index >= (int)sections.size())
        return picMachine;
    const std::string &section = sections[Index];
    if (!IsMCodeSection(section))
        return Index + 1;
    TIniFile ini(ParameterFile(Machine));
    // A missing "enabled" key reads as "" and so counts as disabled; "true" in any case enables.
    return UpperCase(ini.ReadString(section, "enabled", "")) == "TRUE" ? picMCodeEnabled
                                                                      : picMCodeDisabled;
}

std::vector<TMachineKey> TMachineList::Keys(const std::string &Machine,
                                            const std::string &Section) const
{
    std::vector<TMachineKey> keys;
    // One INI object serves every read of the section, and each key's picture and row kind follow
    // from its value.
    TIniFile ini(ParameterFile(Machine));
    for (const std::string &name : ini.ReadSection(Section)) {
        TMachineKey key;
        key.Name = name;
        key.Value = ini.ReadString(Section, name, "");
        key.Picture = KeyPicture(key.Value);
        key.Kind = RowKind(key.Picture);
        keys.push_back(key);
    }
    return keys;
}

void TMachineList::WriteFlag(const std::string &Machine, const std::string &Section,
                             const std::string &Key, bool Value)
{
    TIniFile(ParameterFile(Machine)).WriteString(Section, Key, Value ? "TRUE" : "FALSE");
}

namespace {

// Keys the machine file's reader reads as whole numbers, and as reals; an
// [M<n>] section's "Timeout" and "Code" are whole numbers too.
const char *const WholeKeys[][2] = {
    {"Feed", "Motor Direction X"},      {"Feed", "Motor Direction Y"},
    {"Feed", "Motor Direction Z"},      {"Feed", "Motor Direction IV"},
    {"Feed", "Jog Rapid Feed"},         {"Spindle", "Maximum Speed"},
    {"Spindle", "Minimum Speed"},       {"Machine Capability", "IV axis - A,B,C (1,2 or 3)"},
    {"Tool Change", "Maximum number"},  {"Communications", "Baud rate"},
    {"Communications", "Com Port"},     {"Communications", "Stop Bits"},
    {"Communications", "Control Type"}, {"Communications", "Polling Delay"},
    {"Communications", "M Code TimeOut"}, {"Communications", "T Code TimeOut"},
    {"Input/Output Devices", "Com Port"},
};
// In these sections every key is read as a real, unless NotRealKeys names it.
const char *const RealSections[] = {"Material", "Home", "Feed", "Machine Capability",
                                    "Tool Change"};
// Keys of those sections that are no reals: flags and texts.
const char *const NotRealKeys[] = {"Negative X", "Negative Y", "Negative Z", "Negative 4",
                                   "Cutter Compensation", "High Speed Machining",
                                   "Under Inspection", "Feed Pot", "Speed Pot",
                                   "Real Machine Available", "Expand Arcs", "Auto Changer"};

// Keys whose empty value the reader gives a default of its own ("Steps per
// mill IV" the X value, a time-out the file's or the built-in one).
const char *const EmptyTakesDefault[] = {"Steps per mill IV", "Motor Direction IV",
                                         "Polling Delay",     "M Code TimeOut",
                                         "T Code TimeOut",    "Timeout",
                                         "Code"};

bool IsWholeKey(const std::string &Section, const std::string &Key)
{
    // In an M-code section, only "Timeout" and "Code" are whole numbers, whatever WholeKeys lists.
    if (IsMCodeSection(Section))
        return SameText(Key, "Timeout") || SameText(Key, "Code");
    for (const auto &k : WholeKeys)
        if (SameText(Section, k[0]) && SameText(Key, k[1]))
            return true;
    return false;
}

bool IsRealKey(const std::string &Section, const std::string &Key)
{
    // NotRealKeys is checked before the section, so "Feed Pot" under [Feed] stays text.
    for (const char *k : NotRealKeys)
        if (SameText(Key, k))
            return false;
    for (const char *s : RealSections)
        if (SameText(Section, s))
            return true;
    return false;
}

} // namespace

bool TMachineList::TypedValue(const std::string &Section, const std::string &Key,
                              const std::string &Typed, std::string &Written, std::string &Why)
{
    // A whole key gets the int32 range. A real key keeps whatever bounds TNumberField carries by
    // default.
    const bool whole = IsWholeKey(Section, Key);
    // A key that is neither whole nor real, such as any key of an unlisted section, is written
    // exactly as typed, untrimmed.
    if (!whole && !IsRealKey(Section, Key)) {
        Written = Typed;
        return true;
    }
    for (const char *k : EmptyTakesDefault)
        if (SameText(Key, k) && Trim(Typed).empty()) {
            Written.clear();
            return true;
        }
    TNumberField field{Key, whole};
    if (whole) {
        field.Low = std::numeric_limits<int32_t>::min();
        field.High = std::numeric_limits<int32_t>::max();
    }
    long double value = 0;
    if (!ReadTypedNumber(field, Typed, value, Why))
        return false;
    // The parsed value is not what gets written: the trimmed typed text is, after
    // WithDecimalPoint.
    Written = WithDecimalPoint(Trim(Typed));
    return true;
}

void TMachineList::WriteValue(const std::string &Machine, const std::string &Section,
                              const std::string &Key, const std::string &Value)
{
    TIniFile ini(ParameterFile(Machine));
    const std::string previous = ini.ReadString(Section, Key, "");
    // Comparison is exact, so a change of case alone is still written.
    if (Value == previous)
        return;
    // The machine link and the push-button console swap ports rather than
    // share one.
    if (SameText(Key, ComPortKey) && !Value.empty()) {
        const char *other = SameText(Section, LinkSection) ? ConsoleSection : LinkSection;
        if (ini.ReadString(other, ComPortKey, "") == Value)
            ini.WriteString(other, ComPortKey, previous);
    }
    ini.WriteString(Section, Key, Value);
}

bool TMachineList::Copy(const std::string &Machine, const std::string &NewName)
{
    // The new file takes the source machine's prefix, so the copy lands beside the original.
    std::string name = Trim(NewName);
    std::string prefix = Prefix(Machine);
    std::string target = ResolveMachineDataPath(prefix + name + ".ini",
                                                ExtractFilePath(FMainSettings),
                                                ExtractFilePath(FListFile));
    // Any failed check gives the same single message. The checks run in order: the name is usable,
    // the name is not already listed, no file of that name exists, and the copy succeeds.
    if (!UsableName(name) || Listed(name) || FileExistsNoCase(target) ||
        !CopyFile(ParameterFile(Machine), target)) {
        CreationError();
        return false;
    }
    // The list entry is written only after the file copy has succeeded.
    TIniFile(FListFile).WriteString(Millers, name, prefix);
    return true;
}

bool TMachineList::Delete(const std::string &Machine)
{
    // Refuses the active machine or an unlisted one without any dialog.
    if (IsActive(Machine) || !Listed(Machine))
        return false;
    std::string text = Translate("Delete the item entitled ") + Machine + "?";
    if (MessageDlg(Translate("Confirm"), text, mtConfirmation, mbYesNo) != mrYes)
        return false;
    // The [Millers] key is removed whatever DeleteFile returns.
    DeleteFile(ParameterFile(Machine));
    TIniFile(FListFile).DeleteKey(Millers, Machine);
    return true;
}

void TMachineList::SetActive(const std::string &Machine)
{
    // The name is written as given but cached upper-cased, the same way the constructor reads it.
    TIniFile(FMainSettings).WriteString("Default Settings", "Active Machine", Machine);
    FActive = UpperCase(Machine);
}

} // namespace orv
