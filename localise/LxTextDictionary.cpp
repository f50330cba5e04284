/*
 * Loads language, locale and translation tables for the dictionary from tab-separated files,
 * program resources, or data stored with the owner's class. For files and resources, TableName and
 * TableFormat pick the source and its encoding, and OpenTable wraps a matching line reader in a
 * TLxTableReader. The Parse methods then consume each row's fields in column order. Loading
 * translations first clears earlier translations and fault lists, then reads the current and
 * fallback languages' columns, records unusable rows and whole-table problems, and sorts the
 * result. ReadLanguagesData and its kin only walk stored data, keeping counts.
 */
#include "localise/LxTextDictionary.h"

#include "localise/LxEmbedded.h"
#include "localise/LxErrors.h"
#include "localise/LxLocales.h"
#include "localise/LxResources.h"
#include "localise/LxTableReader.h"
#include "platform/Paths.h"

#include <algorithm>
#include <fstream>

namespace orv {

namespace {

// Class name under which the embedded tables are looked up in the owner's stored data.
constexpr const char *ComponentClass = "TLxTextDictionary";

// True for either UTF-16 byte order mark, FF FE or FE FF; fewer than two bytes is never UTF-16.
bool StartsWithByteOrderMark(const std::string &Bytes)
{
    if (Bytes.size() < 2)
        return false;
    const auto first = static_cast<unsigned char>(Bytes[0]);
    const auto second = static_cast<unsigned char>(Bytes[1]);
    return (first == 0xFF && second == 0xFE) || (first == 0xFE && second == 0xFF);
}

// Whether Bytes hold a sequence of two to four bytes that UTF-8 gives one
// character (a lead byte C2 to F4 and its continuation bytes): in an 8-bit
// table that is a text saved as UTF-8 ("Ã¶" for an o umlaut), seldom
// anything written on purpose.
bool HoldsUtf8Sequence(const std::string &Bytes)
{
    for (size_t i = 0; i < Bytes.size(); ++i) {
        const auto lead = static_cast<unsigned char>(Bytes[i]);
        // Expected sequence length from the lead byte. A continuation byte or any byte outside C2
        // to F4 gives 0 and is skipped. For C3 B6, C3 gives 2 and B6 matches 10xxxxxx, so the
        // function returns true.
        const size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                              : lead >= 0xE0 && lead <= 0xEF ? 3
                              : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                             : 0;
        // A sequence that would run past the end of the field is not counted.
        if (length == 0 || i + length > Bytes.size())
            continue;
        size_t k = 1;
        while (k < length && (static_cast<unsigned char>(Bytes[i + k]) & 0xC0) == 0x80)
            ++k;
        if (k == length)
            return true;
    }
    return false;
}

std::string Quoted(const std::string &Name)
{
    return "\"" + Name + "\"";
}

std::vector<std::string> SplitTexts(const std::string &Text)
{
    std::vector<std::string> texts;
    if (Text.empty())
        return texts;
    TLxStringParser parser(',');
    parser.SetText(Text);
    while (!parser.AtEnd())
        texts.push_back(parser.NextField());
    return texts;
}

std::vector<int> SplitSubLanguages(const std::string &Text)
{
    std::vector<int> values;
    if (Text.empty())
        return values;
    TLxStringParser parser(',');
    parser.SetText(Text);
    while (!parser.AtEnd()) {
        const int value = parser.NextInteger();
        // Values below 1 are dropped, so "1,0,2" yields 1 and 2.
        if (value >= 1)
            values.push_back(value);
    }
    return values;
}

// Context flags from the first row's TAB count against the language count.
int ContextFlagsOf(int Tabs, int LanguageCount)
{
    // Bit 1 marks a first context column, bit 2 a second. With 3 languages, a first row of 4 TABs
    // gives 3 (both contexts), 3 TABs gives 2, and fewer gives 0.
    if (Tabs == LanguageCount)
        return 2;
    return Tabs > LanguageCount ? 3 : 0;
}

// Context flags of a stored context kind (0 none, 1 both, 2 second, 3 first).
int ContextFlagsOfKind(int Kind)
{
    // Maps kinds 0 to 3 onto the same bits; kind 3 (first only) gives 1, and kinds out of range
    // give 0.
    static const int flags[] = {0, 3, 2, 1};
    return Kind >= 0 && Kind <= 3 ? flags[Kind] : 0;
}

void SetTranslation(TLxTranslation &Row, const std::string &Current, const std::string &Fallback)
{
    // State records where the text came from: 0 the current language, 1 the fallback, 2 neither,
    // with an empty translation.
    if (!Current.empty()) {
        Row.Translation = Current;
        Row.State = 0;
    } else if (!Fallback.empty()) {
        Row.Translation = Fallback;
        Row.State = 1;
    } else {
        Row.Translation.clear();
        Row.State = 2;
    }
}

} // namespace

TLxTextDictionary::TLxTextDictionary() = default;
TLxTextDictionary::~TLxTextDictionary() = default;

bool TLxTextDictionary::DetectFileFormat(const std::string &FileName)
{
    std::ifstream file(FileName, std::ios::binary);
    char bytes[2] = {};
    // A missing file or one shorter than two bytes reads as not UTF-16.
    if (!file.read(bytes, 2))
        return false;
    return StartsWithByteOrderMark(std::string(bytes, 2));
}

bool TLxTextDictionary::DetectResourceFormat(const std::string &ResourceName)
{
    std::string data;
    // A missing resource also counts as not UTF-16.
    return LoadLxResource("LINGVARD", ResourceName, data) && StartsWithByteOrderMark(data);
}

std::string TLxTextDictionary::TableName(TTable Table)
{
    // Resources have fixed names; files resolve their configured names, and the translation table
    // uses the dictionary's own FileName.
    if (Storage() == lxsResource)
        return Table == TTable::Language ? "MlLanguage"
               : Table == TTable::Locale ? "MlLocale"
                                         : "MlTranslation";
    if (Table == TTable::Language)
        return ResolveFileName(FLanguageFileName);
    if (Table == TTable::Locale)
        return ResolveFileName(FLocaleFileName);
    return FileName();
}

TLxTextFormat TLxTextDictionary::TableFormat(TTable Table)
{
    if (FFormat != lxtfDetect)
        return FFormat;
    // Resources are checked one by one, each by its own first bytes.
    if (Storage() == lxsResource)
        return DetectResourceFormat(TableName(Table)) ? lxtfUTF16 : lxtfAnsi;
    // A translation table saved as UTF-16 by itself is read as what it is.
    if (Table == TTable::Translation && DetectFileFormat(TableName(Table)))
        return lxtfUTF16;
    // Every other file table follows the language file's encoding, so the locale table is read in
    // that encoding whatever its own first bytes.
    return DetectFileFormat(TableName(TTable::Language)) ? lxtfUTF16 : lxtfAnsi;
}

std::unique_ptr<TLxTableReader> TLxTextDictionary::OpenTable(TTable Table)
{
    const std::string name = TableName(Table);
    const TLxTextFormat format = TableFormat(Table);
    // TableFormat only ever returns detection resolved to UTF-16 or ANSI, so a UTF-8 reader is
    // chosen only when the format is set explicitly. The byte order and mark settings apply only
    // to UTF-16 files.
    if (Storage() == lxsResource) {
        if (format == lxtfUTF16)
            return std::make_unique<TLxTableReader>(std::make_unique<TLxResourceUTF16Reader>(name));
        if (format == lxtfUTF8)
            return std::make_unique<TLxTableReader>(std::make_unique<TLxResourceUTF8Reader>(name));
        return std::make_unique<TLxTableReader>(std::make_unique<TLxResourceAnsiReader>(name));
    }
    if (format == lxtfUTF16)
        return std::make_unique<TLxTableReader>(
            std::make_unique<TLxUTF16Reader>(name, FByteOrder, FByteOrderMark));
    if (format == lxtfUTF8)
        return std::make_unique<TLxTableReader>(std::make_unique<TLxUTF8Reader>(name));
    return std::make_unique<TLxTableReader>(std::make_unique<TLxAnsiReader>(name));
}

int TLxTextDictionary::CountRows(TTable Table)
{
    // Each call opens the table afresh and reads it to the end, so a count costs a full pass over
    // the table.
    auto reader = OpenTable(Table);
    int rows = 0;
    for (; !reader->AtEnd(); ++rows)
        reader->SkipRow();
    return rows;
}

void TLxTextDictionary::CheckLanguageFile()
{
    if (Storage() != lxsFile)
        return;
    // An empty name and a missing file are both errors here, whereas an empty locale file name is
    // allowed.
    if (FLanguageFileName.empty())
        throw ELxError("No language file given");
    const std::string name = ResolveFileName(FLanguageFileName);
    if (!FileExists(name))
        throw ELxError("Language file " + Quoted(name) + " not found");
}

// False when there is no locale table at all.
bool TLxTextDictionary::CheckLocaleFile()
{
    // For resources, an absent MlLocale resource just means no locales. For files, an empty name
    // means none, but a named file that is missing throws.
    if (Storage() == lxsResource) {
        std::string data;
        return LoadLxResource("LINGVARD", "MlLocale", data);
    }
    if (FLocaleFileName.empty())
        return false;
    const std::string name = ResolveFileName(FLocaleFileName);
    if (!FileExists(name))
        throw ELxError("Locale file " + Quoted(name) + " not found");
    return true;
}

void TLxTextDictionary::CheckTranslationFile()
{
    if (Storage() != lxsFile)
        return;
    const std::string name = FileName();
    if (name.empty())
        throw ELxError("No translation file given");
    if (!FileExists(name))
        throw ELxError("Translation file " + Quoted(name) + " not found");
}

bool TLxTextDictionary::IsAvailable()
{
    // Storage other than files always counts as available.
    if (Storage() != lxsFile)
        return true;
    return !FLanguageFileName.empty() && FileExists(ResolveFileName(FLanguageFileName));
}

int TLxTextDictionary::GetLanguageCount()
{
    // Embedded data holds the count right after its header, so no records are read.
    if (Storage() == lxsEmbedded) {
        TLxStoredReader reader(
            ReadStoredProperty(FOwnerClassName, ComponentClass, DictionaryName(), "Languages"));
        ReadStoredHeader(reader, "language");
        return reader.Integer();
    }
    return CountRows(TTable::Language);
}

void TLxTextDictionary::LoadLanguage(int Index, TLxLanguage &Language)
{
    // The record is reset first, so an out-of-range index on embedded data leaves it empty.
    Language = TLxLanguage();
    if (Storage() == lxsEmbedded) {
        std::vector<std::unique_ptr<TLxLanguage>> list;
        LoadLanguages(list);
        if (Index >= 0 && Index < static_cast<int>(list.size()))
            Language = *list[Index];
        return;
    }
    auto reader = OpenTable(TTable::Language);
    TLxRow row;
    // Starts from an empty ANSI line, so an empty table parses an empty line, and an index past
    // the last row parses the last row read.
    row.SetAnsi(std::string(), false);
    for (int i = 0; i <= Index && !reader->AtEnd(); ++i)
        reader->ReadRow(row, false);
    ParseLanguageRow(row, Language);
}

void TLxTextDictionary::LoadLanguages(std::vector<std::unique_ptr<TLxLanguage>> &List)
{
    if (Storage() == lxsEmbedded) {
        TLxStoredReader reader(
            ReadStoredProperty(FOwnerClassName, ComponentClass, DictionaryName(), "Languages"));
        const int version = ReadStoredHeader(reader, "language");
        const int count = reader.Integer();
        for (int i = 0; i < count; ++i) {
            auto language = std::make_unique<TLxLanguage>();
            ReadStoredLanguage(reader, version, *language);
            List.push_back(std::move(language));
        }
        return;
    }
    // Only file storage is checked, throwing with the file's name when it is missing.
    CheckLanguageFile();
    auto reader = OpenTable(TTable::Language);
    TLxRow row;
    while (!reader->AtEnd()) {
        reader->ReadRow(row, false);
        auto language = std::make_unique<TLxLanguage>();
        ParseLanguageRow(row, *language);
        List.push_back(std::move(language));
    }
}

bool TLxTextDictionary::ParseLanguageRow(TLxRow &Row, TLxLanguage &Language) const
{
    Language = TLxLanguage();
    Language.Name = Row.NextText();
    // Kept raw because an 8-bit native name can only be decoded once the code page further along
    // the row is known.
    const std::string nativeName = Row.NextRaw();
    Language.PrimaryId = Row.NextInteger();
    Language.SubLanguages = SplitSubLanguages(Row.NextText());
    Language.DefaultSubLanguage = Row.NextInteger();
    Language.FontName = Row.NextText();
    Language.FontSize = Row.NextIntegerDef(0);
    Language.Flags = Row.NextIntegerDef(0) & 3;
    Row.NextIntegerDef(0); // the character set follows from the code page
    Language.CodePage = Row.NextIntegerDef(0);
    Language.CharSet = CharSetOfCodePage(Language.CodePage);
    // Taken before the ISO names and extra texts, so true means the row ended after the code page
    // field.
    const bool missing = Row.AtEnd();
    Language.Iso639Name = Row.NextText();
    Language.ExtraTexts = SplitTexts(Row.NextText());
    Language.Iso3166Name = Row.NextText();
    if (Row.IsWide()) {
        Language.NativeName = nativeName;
    } else if (!nativeName.empty()) {
        // A code page of 0 falls back to the ANSI code page of the locale built from the primary
        // and default sub-language ids.
        const int codePage =
            Language.CodePage != 0
                ? Language.CodePage
                : LocaleAnsiCodePage(MakeLCID(Language.PrimaryId, Language.DefaultSubLanguage));
        Language.NativeName = AnsiToText(nativeName, codePage);
    }
    Language.Complete();
    return missing;
}

int TLxTextDictionary::GetLocaleCount()
{
    if (Storage() == lxsEmbedded) {
        std::string data;
        try {
            data = ReadStoredProperty(FOwnerClassName, ComponentClass, DictionaryName(), "Locales");
        } catch (const lx::EResNotFound &) {
            return 0;
        }
        TLxStoredReader reader(data);
        ReadStoredHeader(reader, "locale");
        return reader.Integer();
    }
    // A file dictionary with no locale file name has no locales.
    if (Storage() == lxsFile && FLocaleFileName.empty())
        return 0;
    return CountRows(TTable::Locale);
}

void TLxTextDictionary::LoadLocale(int Index, TLxLocale &Locale)
{
    Locale = TLxLocale();
    std::vector<std::unique_ptr<TLxLocale>> list;
    // Loads every locale to copy one, so each call reads the whole table.
    LoadLocales(list);
    if (Index >= 0 && Index < static_cast<int>(list.size()))
        Locale = *list[Index];
}

void TLxTextDictionary::LoadLocales(std::vector<std::unique_ptr<TLxLocale>> &List)
{
    if (Storage() == lxsEmbedded) {
        // Checked first because reading an absent Locales property throws, as GetLocaleCount
        // shows.
        if (GetLocaleCount() == 0)
            return;
        TLxStoredReader reader(
            ReadStoredProperty(FOwnerClassName, ComponentClass, DictionaryName(), "Locales"));
        const int version = ReadStoredHeader(reader, "locale");
        const int count = reader.Integer();
        for (int i = 0; i < count; ++i) {
            auto locale = std::make_unique<TLxLocale>();
            ReadStoredLocale(reader, version, *locale);
            List.push_back(std::move(locale));
        }
        return;
    }
    // No locale table leaves List untouched; a named but missing file throws inside
    // CheckLocaleFile.
    if (!CheckLocaleFile())
        return;
    auto reader = OpenTable(TTable::Locale);
    TLxRow row;
    while (!reader->AtEnd()) {
        reader->ReadRow(row, false);
        auto locale = std::make_unique<TLxLocale>();
        ParseLocaleRow(row, *locale);
        List.push_back(std::move(locale));
    }
}

namespace {

// Fields 9 to 27 of a locale row: measure, currency, separators, date and
// time formats, clock and calendar; texts in the row's code page.
void ParseLocaleFormats(TLxRow &Row, TLxLocale &Locale)
{
    const int cp = Locale.CodePage;
    Locale.Measure = Row.NextInteger();
    Locale.CurrencySymbol = Row.NextText(cp);
    Locale.CurrencyFormat = Row.NextInteger();
    Locale.NegCurrencyFormat = Row.NextInteger();
    Locale.ThousandSeparator = Row.NextCharText(cp);
    Locale.DecimalSeparator = Row.NextCharText(cp);
    Locale.CurrencyDigits = Row.NextInteger();
    Locale.DateSeparator = Row.NextCharText(cp);
    Locale.ShortDateFormat = Row.NextText(cp);
    Locale.LongDateFormat = Row.NextText(cp);
    Locale.TimeSeparator = Row.NextCharText(cp);
    Locale.AMText = Row.NextText(cp);
    Locale.PMText = Row.NextText(cp);
    Locale.LeadingZero = Row.NextBoolean();
    for (int *value : {&Locale.Clock, &Locale.CalendarType, &Locale.OptionalCalendar,
                       &Locale.FirstDayOfWeek, &Locale.FirstWeekOfYear})
        *value = Row.NextInteger();
}

// Fields 28 to 65: month names, then day names from Monday.
void ParseLocaleNames(TLxRow &Row, TLxLocale &Locale)
{
    // Each array is filled in full, so its size decides how many fields are taken; month names
    // come before day names.
    for (auto *names : {&Locale.ShortMonthNames, &Locale.LongMonthNames})
        for (std::string &name : *names)
            name = Row.NextText(Locale.CodePage);
    for (auto *names : {&Locale.ShortDayNames, &Locale.LongDayNames})
        for (std::string &name : *names)
            name = Row.NextText(Locale.CodePage);
}

// Fields 66 to 72, each optional.
void ParseLocaleOptional(TLxRow &Row, TLxLocale &Locale)
{
    const int cp = Locale.CodePage;
    Locale.AbbrevLanguageName = Row.NextText(cp);
    Locale.LocalisedCountryName = Row.NextText(cp);
    Locale.AMPMPosition = Row.NextIntegerDef(0);
    Locale.KeptText1 = Row.NextText(cp);
    Locale.KeptText2 = Row.NextText(cp);
    const std::string kept = Row.NextText(cp);
    // The kept flag is stored as text and read as a boolean with a separate parser; an empty field
    // gives false.
    TLxStringParser keptParser;
    keptParser.SetText(kept);
    Locale.Kept = !kept.empty() && keptParser.NextBoolean();
    Locale.CharSet = Row.NextIntegerDef(0);
}

} // namespace

bool TLxTextDictionary::ParseLocaleRow(TLxRow &Row, TLxLocale &Locale) const
{
    Locale = TLxLocale();
    Locale.PrimaryId = Row.NextInteger();
    Locale.SubLanguageId = Row.NextInteger();
    // The third field is read and discarded to keep the fields after it in place.
    Row.NextInteger();
    Locale.EnglishLanguageName = Row.NextText();
    const std::string nativeLanguage = Row.NextRaw();
    Locale.EnglishCountryName = Row.NextText();
    const std::string nativeCountry = Row.NextRaw();
    // The code page field follows the native names, which is why they were taken raw above.
    Locale.CodePage = Row.NextInteger();
    // Native names are written in the row's own code page.
    Locale.NativeLanguageName =
        Row.IsWide() ? nativeLanguage : AnsiToText(nativeLanguage, Locale.CodePage);
    Locale.NativeCountryName =
        Row.IsWide() ? nativeCountry : AnsiToText(nativeCountry, Locale.CodePage);
    ParseLocaleFormats(Row, Locale);
    ParseLocaleNames(Row, Locale);
    // True when the row stops before the optional fields 66 to 72.
    const bool missing = Row.AtEnd();
    ParseLocaleOptional(Row, Locale);
    Locale.Complete();
    return missing;
}

void TLxTextDictionary::LoadTranslations()
{
    // Earlier translations and both fault lists are cleared, so they describe only this read.
    ClearTranslations();
    FRowFaults.clear();
    FTableFaults.clear();
    if (Storage() == lxsEmbedded) {
        LoadEmbeddedTranslations();
        return;
    }
    // A missing file name or file throws before any reader is opened.
    CheckTranslationFile();
    auto reader = OpenTable(TTable::Translation);
    LoadTranslationRows(*reader);
    // Rows are added in file order and sorted once at the end.
    SortTranslations();
}

// Why a row cannot be read as it stands ("" when it can). The first row
// that reads decides the layout, so it may hold no more fields than the
// widest layout (source, two contexts, a column per language); a last row
// with fewer TABs than that row and no line end was cut off.
std::string TLxTextDictionary::TranslationRowFault(TLxTableReader &Reader, const TLxRow &Row,
                                                   int LayoutTabs, int LanguageCount)
{
    const int tabs = Row.TabCount();
    const int mostTabs = LanguageCount + 1;
    // A NUL is checked first and rejects the row whatever its field count.
    if (Row.HasNul())
        return "the text holds a NUL character";
    // The field limit applies only while no layout is set. With 3 languages the limit is 4 TABs,
    // so a row of 5 TABs gives "6 fields where a row holds at most 5".
    if (LayoutTabs < 0 && tabs > mostTabs)
        return std::to_string(tabs + 1) + " fields where a row holds at most " +
               std::to_string(mostTabs + 1);
    // A short row counts as cut off only when it is the last row and lacks a line end; shorter
    // rows elsewhere pass.
    if (LayoutTabs >= 0 && tabs < LayoutTabs && !Reader.RowEnded() && Reader.AtEnd())
        return "the file ends inside the row";
    return "";
}

// Rows of the current language: its column, else the fallback language's;
// wide tables leave out rows that have neither. A row that cannot be read
// is left out and named in RowFaults.
void TLxTextDictionary::LoadTranslationRows(TLxTableReader &Reader)
{
    // The language count limits the first row's fields and decides its context layout.
    const int languageCount = GetLanguageCount();
    const int current = CurrentLanguageIndex();
    const int fallback = FallbackLanguageIndex();
    const int currentCodePage = CurrentLanguage().CodePage;
    // Fallback index 0 needs no code page, since no column 0 is read below.
    const int fallbackCodePage = fallback > 0 ? LanguageInfo(fallback).CodePage : 0;
    // Columns after the later of the two languages are never read.
    const int lastColumn = std::max(current, fallback);
    int layoutTabs = -1;
    int rows = 0, rowsInLanguage = 0, utf8Row = 0;
    std::string utf8Text;
    TLxRow row;
    // rowNumber counts every row read, including the ones left out, so messages name the row as it
    // stands in the file.
    for (int rowNumber = 1; !Reader.AtEnd(); ++rowNumber) {
        Reader.ReadRow(row, FConvert);
        const std::string fault = TranslationRowFault(Reader, row, layoutTabs, languageCount);
        if (!fault.empty()) {
            FRowFaults.push_back("Translation file " + Quoted(TableName(TTable::Translation)) +
                                 ", row " + std::to_string(rowNumber) + ": " + fault +
                                 "; the row is not used");
            continue;
        }
        ++rows;
        // The first row that passes the checks fixes the layout and the context flags for every
        // row after it.
        if (layoutTabs < 0) {
            layoutTabs = row.TabCount();
            SetContextFlags(ContextFlagsOf(layoutTabs, languageCount));
        }
        TLxTranslation translation;
        translation.Source = row.NextText();
        if ((ContextFlags() & 1) != 0)
            translation.Context1 = row.NextText();
        if ((ContextFlags() & 2) != 0)
            translation.Context2 = row.NextText();
        // Index 0 takes the source text as its translation and reads no language columns.
        if (current == 0) {
            translation.Translation = translation.Source;
            AddTranslation(std::move(translation));
            continue;
        }
        std::string currentText, fallbackText;
        for (int column = 1; column <= lastColumn; ++column) {
            // Every column up to lastColumn is consumed so that later columns line up, even when
            // its text is not kept.
            const std::string raw = row.NextRaw();
            if (column == current)
                currentText = row.IsWide() ? raw : AnsiToText(raw, currentCodePage);
            // Only the first 8-bit row whose current-language field holds a UTF-8 sequence is
            // remembered, with its decoded text for the message.
            if (column == current && utf8Row == 0 && !row.IsWide() && HoldsUtf8Sequence(raw)) {
                utf8Row = rowNumber;
                utf8Text = currentText;
            }
            if (column == fallback)
                fallbackText = row.IsWide() ? raw : AnsiToText(raw, fallbackCodePage);
        }
        SetTranslation(translation, currentText, fallbackText);
        // Counts rows with text from either the current or the fallback language.
        rowsInLanguage += translation.State != 2;
        // 8-bit tables keep rows with neither text, as state 2 with an empty translation; wide
        // tables drop them.
        if (translation.State != 2 || !Reader.IsWide())
            AddTranslation(std::move(translation));
    }
    // Table faults are checked only when a language other than index 0 is current.
    if (current > 0)
        NoteTableFaults(rows, rowsInLanguage, layoutTabs, utf8Row, utf8Text);
}

// The table as a whole, read for language Current: no rows, no text in
// the language's column, or UTF-8 in an 8-bit file (found at Utf8Row).
void TLxTextDictionary::NoteTableFaults(int Rows, int RowsInLanguage, int LayoutTabs, int Utf8Row,
                                        const std::string &Utf8Text)
{
    const std::string file = Quoted(TableName(TTable::Translation));
    const std::string language = CurrentLanguage().Name;
    // An empty table gives this one fault and returns, skipping the other checks.
    if (Rows == 0) {
        FTableFaults.push_back({"Translation file %s holds no rows: the texts stay in English",
                                {file}});
        return;
    }
    // When contexts were chosen, the message names the first row's TAB count, since a TAB too many
    // there shifts every language column into the contexts.
    if (RowsInLanguage == 0 && ContextFlags() != 0)
        FTableFaults.push_back({"Translation file %s holds no %s text in any row: its first row has "
                                "%s TAB characters, so the columns after each text are read as "
                                "contexts; the texts stay in English",
                                {file, language, std::to_string(LayoutTabs)}});
    else if (RowsInLanguage == 0)
        FTableFaults.push_back({"Translation file %s holds no %s text in any row: the texts stay "
                                "in English",
                                {file, language}});
    // The UTF-8 finding is added whether or not a column fault was noted.
    if (Utf8Row > 0)
        FTableFaults.push_back({"Translation file %s is 8-bit text but holds UTF-8 sequences (row "
                                "%s: \"%s\"): its special characters show garbled; save it as "
                                "8-bit text",
                                {file, std::to_string(Utf8Row), Utf8Text}});
}

void TLxTextDictionary::LoadEmbeddedTranslations()
{
    TLxStoredReader reader(
        ReadStoredProperty(FOwnerClassName, ComponentClass, DictionaryName(), "Translations"));
    const int version = ReadStoredHeader(reader, "translation");
    // Data of version 2 and later stores a context kind; older data has none, so kind 0 gives no
    // contexts.
    const int kind = version >= 2 ? reader.Integer() : 0;
    SetContextFlags(ContextFlagsOfKind(kind));
    const int count = reader.Integer();
    const int current = CurrentLanguageIndex();
    const int fallback = FallbackLanguageIndex();
    for (int i = 0; i < count; ++i) {
        reader.ListBegin();
        TLxTranslation translation;
        translation.Source = reader.String();
        if ((ContextFlags() & 1) != 0)
            translation.Context1 = reader.String();
        if ((ContextFlags() & 2) != 0)
            translation.Context2 = reader.String();
        std::string currentText, fallbackText;
        // Each record lists its language texts in column order until the list ends, so records may
        // hold different numbers of columns.
        for (int column = 1; !reader.EndOfList(); ++column) {
            const std::string text = reader.String();
            if (column == current)
                currentText = text;
            if (column == fallback && fallback > 0)
                fallbackText = text;
        }
        reader.ListEnd();
        SetTranslation(translation, currentText, fallbackText);
        // Unlike 8-bit files, stored records with neither text are always dropped.
        if (translation.State != 2)
            AddTranslation(std::move(translation));
    }
    SortTranslations();
}

void TLxTextDictionary::ReadLanguagesData(const std::string &Data)
{
    TLxStoredReader reader(Data);
    const int version = ReadStoredHeader(reader, "language");
    // Records are read into a throwaway object only to move past them; just the count is kept.
    FStoredLanguageCount = reader.Integer();
    TLxLanguage dropped;
    for (int i = 0; i < FStoredLanguageCount; ++i)
        ReadStoredLanguage(reader, version, dropped);
}

void TLxTextDictionary::ReadTranslationsData(const std::string &Data)
{
    TLxStoredReader reader(Data);
    const int version = ReadStoredHeader(reader, "translation");
    // The context kind of version 2 data is skipped, and each record is passed over without
    // keeping the count.
    if (version >= 2)
        reader.Integer();
    const int count = reader.Integer();
    for (int i = 0; i < count; ++i)
        reader.SkipValue();
}

void TLxTextDictionary::ReadLocalesData(const std::string &Data)
{
    TLxStoredReader reader(Data);
    const int version = ReadStoredHeader(reader, "locale");
    // As with languages, each locale record is read and discarded, keeping only the count.
    FStoredLocaleCount = reader.Integer();
    TLxLocale dropped;
    for (int i = 0; i < FStoredLocaleCount; ++i)
        ReadStoredLocale(reader, version, dropped);
}

} // namespace orv
