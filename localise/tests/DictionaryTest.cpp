/*
 * Tests a text-file dictionary: it reads a language table, a translation table and an optional
 * locale table, picks a language and locale, and translates source texts. Each test fills in file
 * names, check level, binding and language, then calls Open; settings meant for a fresh load are
 * applied after Close. The tests also read and set process-wide state: the simulated system
 * locales and code page in LxSystem(), the shared FormatSettings() and ProcessLocale(), and the
 * application hooks in LxApplication(). The fixture's helpers write tables into a temporary folder
 * or point at fixture tables, and turn thrown errors into their messages for comparison.
 */
#include "localise/LxErrors.h"
#include "localise/LxTextDictionary.h"
#include "localise/tests/LxTestSupport.h"
#include "platform/NumberText.h"
#include "platform/Paths.h"
#include "platform/tests/TempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

using namespace orv;
using orv::test::LxFixture;

namespace {

// Fixture that owns one dictionary and one temporary folder for every test; most tests work on
// that dictionary, and a few build their own for each case so that no setting carries over.
class LxDictionaryTest : public test::TLxEnvironmentTest {
protected:
    // A dictionary on the fixture tables, with no check level so that every
    // language of them can be chosen.
    void UseFixture(const std::string &Languages, const std::string &Translations,
                    TLxTextFormat Format = lxtfDetect)
    {
        Dictionary.SetLanguageFileName(LxFixture(Languages));
        Dictionary.SetFileName(LxFixture(Translations));
        Dictionary.SetFormat(Format);
        Dictionary.SetCheckLevel(lxclNone);
    }
    // Returns the full path of the written file, which is what the dictionary's file-name setters
    // and the expected fault messages take.
    std::string Write(const std::string &Name, const std::string &Content)
    {
        return Dir.Write(Name, Content);
    }
    // The dictionary opened afresh in language 1 of Languages, its
    // translations the table Table written as "t.txt"; the table's path.
    std::string OpenWithTable(const std::string &Languages, const std::string &Table)
    {
        // Closed first so that the new table and language are loaded by this Open. Every call
        // writes the same name "t.txt", so within one test each case's table path, quoted in the
        // fault messages, is the same.
        Dictionary.Close();
        Dictionary.SetLanguageFileName(Languages);
        const std::string table = Write("t.txt", Table);
        Dictionary.SetFileName(table);
        Dictionary.SetCheckLevel(lxclNone);
        Dictionary.SetLanguage(1);
        Dictionary.Open();
        return table;
    }
    // -1 when the source has no row in the dictionary; otherwise the State of that row, which the
    // tests compare against 0, 1 and 2.
    int StateOf(const std::string &Source)
    {
        const int index = Dictionary.IndexOfText(Source);
        return index < 0 ? -1 : Dictionary.Translation(index).State;
    }

    // Holds the tables a test writes; File gives a path in it without creating the file.
    test::TTempDir Dir;
    TLxTextDictionary Dictionary;
};

// Returns the what() text of a TException thrown by Call, or "(no error)" when nothing is thrown,
// so an expected message and an expected success compare the same way. Exceptions of any other
// type are not caught here and fail the test.
template <typename TException, typename TCall> std::string ErrorOf(TCall Call)
{
    try {
        Call();
    } catch (const TException &e) {
        return e.what();
    }
    return "(no error)";
}

// A locale table row: the German defaults with some fields (numbered from 1)
// replaced; Count fields in all.
std::string LocaleRow(std::map<int, std::string> Fields, int Count = 72)
{
    // The first 27 fields of a German row. Fields 28 to 67 become "N" plus their number, and
    // fields from 68 on become "0".
    const char *base[] = {"7",           "1",    "0", "German", "Deutsch",    "Germany",
                          "Deutschland", "1252", "0", "EUR",    "3",          "8",
                          ".",           ",",    "2", ".",      "dd.MM.yyyy", "dddd, d. MMMM yyyy",
                          ":",           "",     "",  "1",      "1",          "1",
                          "0",           "0",    "0"};
    std::string row;
    for (int i = 1; i <= Count; ++i) {
        // For example i = 1 gives "7", i = 28 gives "N28" and i = 70 gives "0". An entry in Fields
        // then replaces the field of that number.
        std::string field = i <= 27 ? base[i - 1] : i >= 68 ? "0" : "N" + std::to_string(i);
        if (auto found = Fields.find(i); found != Fields.end())
            field = found->second;
        // Fields are joined by TABs, so the default Count of 72 gives 71 TABs. A Count of 65
        // leaves out fields 66 and up, which lets a test check how absent trailing fields are
        // read.
        row += (i > 1 ? "\t" : "") + field;
    }
    return row;
}

// First row of every language table the tests write: the source-language row that stays at index
// 0.
const std::string NativeRow = "English\tEnglish\t0\t\t0";

} // namespace

TEST_F(LxDictionaryTest, ReadsEveryEncoding)
{
    // The same four-row language table and translations, stored in each of these encodings. Format
    // and Order say how the file is to be read: detection is used where a mark or 8-bit text
    // allows it, while the UTF-16 file without a mark needs both the format and big-endian order
    // given.
    struct Case {
        const char *Name;
        std::string Languages;
        std::string Translations;
        TLxTextFormat Format;
        TLxByteOrder Order;
        bool Mark;
        bool KeepsEmptyRows;
    };
    const Case cases[] = {
        {"ANSI, code pages 1252 and 1251", "lang_ansi.txt", "trans_ansi.txt", lxtfDetect,
         lxboLittleEndian, true, true},
        {"UTF-8", "lang_utf8.txt", "trans_utf8.txt", lxtfUTF8, lxboLittleEndian, true, false},
        {"UTF-16 with FF FE", "lang_utf16le.txt", "trans_utf16le.txt", lxtfDetect, lxboLittleEndian,
         true, false},
        {"UTF-16 with FE FF", "lang_utf16be.txt", "trans_utf16be.txt", lxtfDetect, lxboLittleEndian,
         true, false},
        {"UTF-16 big endian without mark", "lang_utf16be_nomark.txt", "trans_utf16be_nomark.txt",
         lxtfUTF16, lxboBigEndian, false, false},
    };
    // Every encoding must yield the same texts, except for rows whose German text is empty: only
    // the ANSI reader keeps them as rows.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        // A named reference to the fixture's dictionary.
        TLxTextDictionary &dictionary = Dictionary;
        UseFixture(c.Languages, c.Translations, c.Format);
        dictionary.SetByteOrder(c.Order);
        dictionary.SetByteOrderMark(c.Mark);
        dictionary.SetLanguage(1);
        dictionary.Open();
        ASSERT_TRUE(dictionary.Active());
        // Native, German, the second German row and Russian. Row 3 carries code page 1251, so its
        // Cyrillic text is read with that page even in the ANSI file.
        EXPECT_EQ(dictionary.GetLanguageCount(), 4); // blank lines add no rows
        EXPECT_EQ(dictionary.LanguageInfo(0).Name, "Native");
        EXPECT_EQ(dictionary.LanguageInfo(1).NativeName, "Deutsch");
        EXPECT_EQ(dictionary.LanguageInfo(3).NativeName, "Русский");
        EXPECT_EQ(dictionary.LanguageInfo(3).CodePage, 1251);
        EXPECT_EQ(TranslateText(&dictionary, "Open"), "Öffnen");
        EXPECT_EQ(TranslateText(&dictionary, "Size"), "Größe");
        // A TAB and a CR LF inside a text come through in the translation unchanged.
        EXPECT_EQ(TranslateText(&dictionary, "Two\tlines\r\n"), "Zwei\tZeilen\r\n");
        EXPECT_EQ(TranslateText(&dictionary, "Exit"), "Exit");
        // State 2 for the kept empty row. The other readers drop that row, so StateOf finds no row
        // and gives -1.
        EXPECT_EQ(StateOf("Exit"), c.KeepsEmptyRows ? 2 : -1);
        dictionary.SetLanguage(3);
        EXPECT_EQ(TranslateText(&dictionary, "File"), "Файл");
        EXPECT_EQ(TranslateText(&dictionary, "Exit"), "Выход");
        // Row 2 has its own text for File but none for Open, yet Open still translates to the
        // German text. The two states asserted below tell these cases apart: 1 for Open and 0 for
        // File.
        dictionary.SetLanguage(2);
        EXPECT_EQ(TranslateText(&dictionary, "File"), "Datei (CH)");
        EXPECT_EQ(TranslateText(&dictionary, "Open"), "Öffnen");
        EXPECT_EQ(StateOf("Open"), 1);
        EXPECT_EQ(StateOf("File"), 0);
        // Leaves the dictionary closed, with the stored language back at -1, before the next case
        // sets its own files and language.
        dictionary.Close();
        dictionary.SetLanguage(-1);
    }
}

TEST_F(LxDictionaryTest, MissingPoliciesTellEmptyRowsFromAbsentRows)
{
    // The ANSI table keeps an empty "Exit" row, and the UTF-16 table has no "Exit" row at all. The
    // raised messages tell the two apart; tagging treats them alike.
    for (const auto &[languages, translations, error] :
         {std::tuple{"lang_ansi.txt", "trans_ansi.txt",
                     "Translation for the word \"Exit\" is missing"},
          std::tuple{"lang_utf16le.txt", "trans_utf16le.txt",
                     "Dictionary does not contain a translation for the word \"Exit\""}}) {
        SCOPED_TRACE(languages);
        UseFixture(languages, translations);
        Dictionary.SetLanguage(1);
        Dictionary.Open();
        // The policies are switched after Open; they take effect on the next translation without a
        // reload.
        Dictionary.SetMissingTranslation(lxmtRaiseException);
        EXPECT_EQ(ErrorOf<ELxError>([&] { TranslateText(&Dictionary, "Exit"); }), error);
        Dictionary.SetMissingTranslation(lxmtTagNative);
        // With tagging, the source comes back between '@' signs instead of raising.
        EXPECT_EQ(TranslateText(&Dictionary, "Exit"), "@Exit@");
        Dictionary.Close();
    }
}

// A translation table spoilt by hand or by a copy that broke off: the rows
// that cannot be read are named with the file and the row and left out,
// every other row is used.
TEST_F(LxDictionaryTest, BadTranslationRowsAreNamedAndTheGoodOnesUsed)
{
    // Two rows: the source row and one German row, so a translation row holds at most 4 fields.
    const std::string languages = Write("l.txt", NativeRow + "\nGerman\tDeutsch\t7\t\t1\n");
    const std::string good = "File\tDatei\r\nOpen\tOeffnen\r\n";
    struct Case {
        const char *Name;
        std::string Table;
        std::string Fault; // "" none
        std::vector<std::string> Used;
    };
    const Case cases[] = {
        {"whole", good + "Exit\tEnde\r\n", "", {"File", "Open", "Exit"}},
        {"last row without line end", good + "Exit\tEnde", "", {"File", "Open", "Exit"}},
        {"cut in the middle of a row", good + "Ex", "row 3: the file ends inside the row",
         {"File", "Open"}},
        {"NUL byte in a text", good + std::string("Ex\0it\tEnde\r\n", 12) + "Save\tSichern\r\n",
         "row 3: the text holds a NUL character", {"File", "Open", "Save"}},
        {"first row with 10,000 extra columns", "File\tDatei" + std::string(10000, '\t') +
                                                    "\r\nOpen\tOeffnen\r\nExit\tEnde\r\n",
         "row 1: 10002 fields where a row holds at most 4", {"Open", "Exit"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string table = OpenWithTable(languages, c.Table);
        ASSERT_TRUE(Dictionary.Active());
        // A faulty row gives exactly one fault. The message names the table's path and the row
        // number counted from 1.
        if (c.Fault.empty()) {
            EXPECT_TRUE(Dictionary.RowFaults().empty()) << Dictionary.RowFaults().front();
        } else {
            ASSERT_EQ(Dictionary.RowFaults().size(), 1u);
            EXPECT_EQ(Dictionary.RowFaults()[0], "Translation file \"" + table +
                                                      "\", " + c.Fault + "; the row is not used");
        }
        const std::map<std::string, std::string> german = {
            {"File", "Datei"}, {"Open", "Oeffnen"}, {"Exit", "Ende"}, {"Save", "Sichern"}};
        for (const std::string &source : c.Used)
            EXPECT_EQ(TranslateText(&Dictionary, source), german.at(source)) << source;
        // Rows left out are not counted, so the count equals the rows that translate.
        EXPECT_EQ(Dictionary.GetTranslationCount(), int(c.Used.size()));
    }
}

// Translation files that would leave every text in English say so: an
// empty file, a first row with a TAB too many (each German text read as a
// context, the German column empty), a language column empty throughout,
// an 8-bit file re-saved as UTF-8. A file saved as UTF-16 is read as what it
// is. A whole-file fault is one warning, not one per row.
TEST_F(LxDictionaryTest, ATranslationFileThatLeavesEverythingInEnglishIsNamed)
{
    const std::string languages = Write("l.txt", NativeRow + "\nGerman\tDeutsch\t7\t\t1\n");
    // FF FE followed by each byte of the 8-bit text and a zero byte: little-endian UTF-16 with a
    // mark.
    std::string utf16 = "\xFF\xFE";
    for (char c : std::string("File\tDatei\r\nOpen\t\xD6" "ffnen\r\n")) {
        utf16 += c;
        utf16 += '\0';
    }
    // The UTF-16 text above holds the byte D6 as a unit of its own: U+00D6.
    struct Case {
        const char *Name;
        std::string Table;
        std::string Fault; // after the quoted file name; "" none
        std::string Open;  // "Open" in German
    };
    const Case cases[] = {
        {"good", "File\tDatei\r\nOpen\t\xD6" "ffnen\r\n", "", "\xC3\x96" "ffnen"},
        {"empty", "", " holds no rows: the texts stay in English", "Open"},
        {"a TAB too many in the first row", "File\tDatei\t\r\nOpen\t\xD6" "ffnen\r\n",
         " holds no German text in any row: its first row has 2 TAB characters, so the "
         "columns after each text are read as contexts; the texts stay in English",
         "Open"},
        {"the German column empty", "File\t\r\nOpen\t\r\n",
         " holds no German text in any row: the texts stay in English", "Open"},
        {"re-saved as UTF-8", "File\tDatei\r\nOpen\t\xC3\x96" "ffnen\r\n",
         " is 8-bit text but holds UTF-8 sequences (row 2: \"\xC3\x83\xE2\x80\x93" "ffnen\"): its "
         "special characters show garbled; save it as 8-bit text",
         "\xC3\x83\xE2\x80\x93" "ffnen"},
        {"saved as UTF-16", utf16, "", "\xC3\x96" "ffnen"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string table = OpenWithTable(languages, c.Table);
        ASSERT_TRUE(Dictionary.Active());
        // These are whole-file faults, so no row is reported. Each fault gives at most one entry
        // in TableFaults.
        EXPECT_TRUE(Dictionary.RowFaults().empty()) << Dictionary.RowFaults().front();
        if (c.Fault.empty()) {
            EXPECT_TRUE(Dictionary.TableFaults().empty()) << Dictionary.TableFaults()[0].Text();
        } else {
            ASSERT_EQ(Dictionary.TableFaults().size(), 1u);
            EXPECT_EQ(Dictionary.TableFaults()[0].Text(),
                      "Translation file \"" + table + "\"" + c.Fault);
        }
        EXPECT_EQ(TranslateText(&Dictionary, "Open"), c.Open);
    }
    // The same empty table again, but in language 0. With the source language chosen, an empty
    // table is not reported.
    Dictionary.Close();
    Dictionary.SetLanguage(0);
    Dictionary.SetFileName(Write("t.txt", ""));
    Dictionary.Open();
    EXPECT_TRUE(Dictionary.TableFaults().empty()) << "English chosen: nothing is missing";
}

// Language 0 is the source: each of the 5 rows is translated to its own source, and the empty
// "Exit" row too.
TEST_F(LxDictionaryTest, SourceLanguageKeepsTheSources)
{
    UseFixture("lang_ansi.txt", "trans_ansi.txt");
    Dictionary.SetLanguage(0);
    Dictionary.Open();
    EXPECT_EQ(Dictionary.GetTranslationCount(), 5);
    for (int i = 0; i < Dictionary.GetTranslationCount(); ++i)
        EXPECT_EQ(Dictionary.Translation(i).Translation, Dictionary.Translation(i).Source);
    EXPECT_EQ(TranslateText(&Dictionary, "Exit"), "Exit");
}

TEST_F(LxDictionaryTest, ChoosesTheLanguageOfTheUsersOrSystemsLocale)
{
    // User and System set the simulated default locales. Language is the stored setting: -1
    // follows the user's locale, -2 the system's, and 0 or more is a row index. Index and Locale
    // are the row and locale that Open resolves.
    struct Case {
        const char *Name;
        int User;
        int System;
        int Language;
        int Index;
        int Locale;
    };
    // French has no row, so the first supported row after the source, German, is taken and its
    // locale (7, 1) replaces the user's. The "an index" case shows that a given index sets the
    // locale from that row, whatever the defaults say.
    const Case cases[] = {
        {"user German", MakeLCID(7, 1), MakeLCID(9, 1), -1, 1, MakeLCID(7, 1)},
        {"user Swiss German: default sublanguage of row 2", MakeLCID(7, 2), MakeLCID(9, 1), -1, 2,
         MakeLCID(7, 2)},
        {"user Austrian German: row without sublanguages", MakeLCID(7, 3), MakeLCID(9, 1), -1, 1,
         MakeLCID(7, 3)},
        {"user French: first supported row after the source", MakeLCID(12, 1), MakeLCID(9, 1), -1,
         1, MakeLCID(7, 1)},
        {"system Russian", MakeLCID(7, 1), MakeLCID(25, 1), -2, 3, MakeLCID(25, 1)},
        {"an index", MakeLCID(25, 1), MakeLCID(25, 1), 2, 2, MakeLCID(7, 2)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        LxSystem().UserDefaultLocale = c.User;
        LxSystem().SystemDefaultLocale = c.System;
        UseFixture("lang_ansi.txt", "trans_ansi.txt");
        Dictionary.SetLanguage(c.Language);
        Dictionary.Open();
        EXPECT_EQ(Dictionary.CurrentLanguageIndex(), c.Index);
        // The resolved locale is also set as the thread locale. Language() still gives the stored
        // -1, -2 or index, not the resolved row.
        EXPECT_EQ(Dictionary.CurrentLocaleId(), c.Locale);
        EXPECT_EQ(ProcessLocale().ThreadLocale, c.Locale);
        EXPECT_EQ(Dictionary.Language(), c.Language);
        Dictionary.Close();
    }
}

TEST_F(LxDictionaryTest, SublanguageListsDecideBetweenRowsOfOneLanguage)
{
    // Row 1 lists sublanguages 1 and 2; row 2 has no list. A listed sublanguage picks row 1; any
    // other picks row 2. Sublanguage 9 traces to index 2, and 1 and 2 to index 1.
    const std::string languages =
        Write("l.txt", NativeRow + "\nEnglish UK\tEnglish\t9\t1,2\t1\nEnglish\tEnglish\t9\t\t1\n");
    const std::string translations = Write("t.txt", "File\tFile UK\tFile\n");
    // FindLanguage works on a closed dictionary, straight from the file names set here.
    for (const auto &[sub, index] : {std::pair{2, 1}, std::pair{9, 2}, std::pair{1, 1}}) {
        SCOPED_TRACE(sub);
        Dictionary.SetLanguageFileName(languages);
        Dictionary.SetFileName(translations);
        EXPECT_EQ(Dictionary.FindLanguage(MakeLCID(9, sub)), index);
    }
    // Locale 0 maps to the source row, and a language without a row gives -1. The marker resolves
    // through the user's default locale, here (9, 2), and so gives row 1.
    EXPECT_EQ(Dictionary.FindLanguage(0), 0);
    EXPECT_EQ(Dictionary.FindLanguage(MakeLCID(7, 1)), -1);
    LxSystem().UserDefaultLocale = MakeLCID(9, 2);
    EXPECT_EQ(Dictionary.FindLanguage(UserDefaultLocaleMarker), 1);
}

TEST_F(LxDictionaryTest, LanguageIndexOutOfRangeIsRefused)
{
    UseFixture("lang_ansi.txt", "trans_ansi.txt");
    // LanguageInfo accepts only 0 to 3, the table's four rows. The -1 and -2 settings are not
    // indexes here. The table is read on demand while the dictionary is closed.
    for (int index : {-1, -2, 4, 100}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(ErrorOf<lx::ERangeError>([&] { Dictionary.LanguageInfo(index); }),
                  "Out of language range");
    }
    EXPECT_EQ(Dictionary.LanguageInfo(3).Name, "Russian"); // the last row passes
    // No locale file is set, so there are no locale rows and even index 0 is out of range.
    EXPECT_EQ(ErrorOf<lx::ERangeError>([&] { Dictionary.LocaleInfo(0); }), "Out of locale range");
    Dictionary.SetLanguage(1);
    Dictionary.Open();
    EXPECT_EQ(ErrorOf<lx::ERangeError>([&] { Dictionary.LanguageInfo(-1); }),
              "Out of language range");
    // An index that SetLanguage refuses leaves the open dictionary on its current row, still
    // translating.
    for (int value : {4, -3}) {
        SCOPED_TRACE(value);
        EXPECT_EQ(ErrorOf<lx::ERangeError>([&] { Dictionary.SetLanguage(value); }),
                  "Language index " + std::to_string(value) + " is out of range");
        EXPECT_EQ(Dictionary.CurrentLanguageIndex(), 1);
        EXPECT_EQ(TranslateText(&Dictionary, "Open"), "Öffnen");
    }
    // -2 passes as a setting (the system's locale), and the dictionary stays open.
    Dictionary.SetLanguage(3); // the last index passes
    Dictionary.SetLanguage(-2);
    EXPECT_TRUE(Dictionary.Active());
}

TEST_F(LxDictionaryTest, StoredIndexTooLargeFailsTheOpen)
{
    UseFixture("lang_ansi.txt", "trans_ansi.txt");
    // A closed dictionary only stores the index. The range check runs in Open, which throws and
    // stays closed.
    Dictionary.SetLanguage(9); // closed: only stored
    EXPECT_EQ(ErrorOf<lx::ERangeError>([&] { Dictionary.Open(); }),
              "Language index 9 is out of range");
    EXPECT_FALSE(Dictionary.Active());
}

TEST_F(LxDictionaryTest, SettingTheSameLanguageDoesNothing)
{
    LxSystem().UserDefaultLocale = MakeLCID(7, 1);
    UseFixture("lang_ansi.txt", "trans_ansi.txt");
    int languageChanges = 0, localeChanges = 0;
    Dictionary.OnLanguageChange = [&](void *) { ++languageChanges; };
    Dictionary.OnLocaleChange = [&](void *) { ++localeChanges; };
    // Open reports one language change and one locale change.
    Dictionary.Open();
    EXPECT_EQ(languageChanges, 1);
    EXPECT_EQ(localeChanges, 1);
    LxSystem().UserDefaultLocale = MakeLCID(25, 1);
    // The stored setting is already -1, so the call changes nothing: no event fires, and the row
    // stays 1 even though the user's locale now points at Russian.
    Dictionary.SetLanguage(-1);
    EXPECT_EQ(Dictionary.CurrentLanguageIndex(), 1);
    EXPECT_EQ(languageChanges, 1);
    Dictionary.SetLanguage(3);
    EXPECT_EQ(languageChanges, 2);
    EXPECT_EQ(localeChanges, 2);
}

namespace {

// Test translator that the dictionary notifies. It registers itself on construction and
// unregisters when told to close, so the dictionary must outlive it while registered.
class TFakeTranslator : public TLxTranslatorLink {
public:
    explicit TFakeTranslator(TLxDictionary &Dictionary) : FDictionary(Dictionary)
    {
        Dictionary.RegisterTranslator(this);
    }
    // Records each notification as a pair of language and locale flags, in order.
    void DictionaryChanged(bool Language, bool Locale) override
    {
        Changes.push_back({Language, Locale});
    }
    // Counts the close and unregisters, so that a later Open no longer reaches this object.
    void CloseTranslator() override
    {
        ++Closed;
        FDictionary.UnregisterTranslator(this);
    }
    std::vector<std::pair<bool, bool>> Changes;
    int Closed = 0;

private:
    TLxDictionary &FDictionary;
};

} // namespace

TEST_F(LxDictionaryTest, RegisteredTranslatorsFollowChangesAndClose)
{
    UseFixture("lang_ansi.txt", "trans_ansi.txt");
    TFakeTranslator translator(Dictionary);
    // A second registration of the same object adds nothing: there are two change entries below,
    // not four.
    Dictionary.RegisterTranslator(&translator); // only once
    Dictionary.SetLanguage(1);
    Dictionary.Open();
    Dictionary.SetLanguage(2);
    // One entry from Open and one from switching to row 2. Each changes both language and locale.
    EXPECT_EQ(translator.Changes, (std::vector<std::pair<bool, bool>>{{true, true}, {true, true}}));
    Dictionary.Close();
    EXPECT_EQ(translator.Closed, 1);
    Dictionary.Open();
    EXPECT_EQ(translator.Changes.size(), 2u); // no longer registered
}

TEST_F(LxDictionaryTest, ALanguageBringsItsFormatSettings)
{
    UseFixture("lang_ansi.txt", "trans_ansi.txt");
    Dictionary.SetLanguage(1);
    Dictionary.Open();
    // A reference to the shared settings, so the checks after each SetLanguage below read the
    // values that change brought.
    const TFormatSettings &format = FormatSettings();
    EXPECT_EQ(format.DecimalSeparator, ",");
    EXPECT_EQ(format.ThousandSeparator, ".");
    EXPECT_EQ(format.ShortDateFormat, "dd.MM.yyyy");
    EXPECT_EQ(format.ShortTimeFormat, "hh:mm");
    EXPECT_EQ(format.LongTimeFormat, "hh:mm:ss");
    EXPECT_EQ(format.ShortMonthNames[2], "Mrz");
    // Index 0 of the day names is Sunday, and index 2 of the month names is the third month.
    EXPECT_EQ(format.LongDayNames[0], "Sonntag"); // Sunday first
    EXPECT_EQ(format.LongDayNames[1], "Montag");
    EXPECT_EQ(format.CurrencyString, "\u20AC");
    EXPECT_EQ(ProcessLocale().PrimaryLanguage, 7);
    EXPECT_FALSE(ProcessLocale().RightToLeft);
    Dictionary.SetLanguage(3);
    EXPECT_EQ(format.LongMonthNames[0], "январь");
    EXPECT_EQ(format.ThousandSeparator, "\u00A0");
    // Switching back to the source language sets the thread locale to 0 and the settings back to
    // the user's locale.
    Dictionary.SetLanguage(0); // the source language: the user's locale's conventions
    EXPECT_EQ(ProcessLocale().ThreadLocale, 0);
    EXPECT_EQ(format.DecimalSeparator, ".");
    EXPECT_EQ(format.ShortDateFormat, "M/d/yyyy");
    EXPECT_EQ(format.LongDayNames[0], "Sunday");
}

TEST_F(LxDictionaryTest, WithoutLocaleVariablesTheFormatSettingsStay)
{
    UseFixture("lang_ansi.txt", "trans_ansi.txt");
    // All options but the one that updates the locale variables: the thread locale still follows
    // the language, but the format settings keep their values.
    Dictionary.SetOptions(lxdoAll & ~lxdoUpdateLocaleVariables);
    Dictionary.SetLanguage(1);
    Dictionary.Open();
    EXPECT_EQ(FormatSettings().DecimalSeparator, ".");
    EXPECT_EQ(ProcessLocale().ThreadLocale, MakeLCID(7, 1));
}

TEST_F(LxDictionaryTest, LocaleTableRowsOverrideTheSystemsLocales)
{
    // Row 1 is German (7, 1) with overrides of the date, time and AM/PM fields and with field 68
    // set to 1. Row 2 has sublanguage 9 and only 65 fields, so field 68 and later are absent.
    const std::string locales = Write(
        "locale.txt",
        LocaleRow(
            {{17, "d/M/yy"}, {18, "MMMM d"}, {20, "vorm."}, {21, "nachm."}, {23, "0"}, {68, "1"}}) +
            "\n" + LocaleRow({{2, "9"}, {6, "Liechtenstein"}, {17, "dd/MM/yyyy"}, {23, "0"}}, 65) +
            "\n");
    UseFixture("lang_ansi.txt", "trans_ansi.txt");
    Dictionary.SetLocaleFileName(locales);
    Dictionary.SetLanguage(1);
    Dictionary.Open();
    EXPECT_EQ(Dictionary.GetLocaleCount(), 2);
    // Fields 17, 18 and 20 and the "N28" of field 28 come from the table row, not from the
    // system's German locale.
    EXPECT_EQ(FormatSettings().ShortDateFormat, "d/M/yyyy"); // two-digit years made four-digit
    EXPECT_EQ(FormatSettings().LongDateFormat, "MMMM d");
    // With field 68 at 1, the AM/PM mark goes before the time, unlike the second row below.
    EXPECT_EQ(FormatSettings().ShortTimeFormat, "AMPM hh:mm");
    EXPECT_EQ(FormatSettings().LongTimeFormat, "AMPM hh:mm:ss");
    EXPECT_EQ(FormatSettings().TimeAMString, "vorm.");
    EXPECT_EQ(FormatSettings().ShortMonthNames[0], "N28");
    const TLxLocale &second = Dictionary.LocaleInfo(1);
    EXPECT_EQ(second.EnglishCountryName, "Liechtenstein");
    EXPECT_EQ(second.AMPMPosition, 0); // absent: after the time
    EXPECT_EQ(second.CharSet, 0);      // absent: derived
    EXPECT_EQ(LocaleTimeFormat(second, false), "hh:mm AMPM");
    // A sublanguage known only from the locale table is known; one in neither the system nor the
    // table is not.
    EXPECT_TRUE(Dictionary.IsKnownLocale(MakeLCID(7, 9)));
    EXPECT_FALSE(Dictionary.IsKnownLocale(MakeLCID(7, 10)));
    const auto merged = MergedLocales(&Dictionary);
    // The two table rows add a single entry to the system's locale ids.
    EXPECT_EQ(merged.size(), SystemLocaleIds().size() + 1);
    Dictionary.Close();
    // Without the Year2000 option, the table's two-digit year stays as written.
    Dictionary.SetOptions(lxdoAll & ~lxdoYear2000);
    Dictionary.Open();
    EXPECT_EQ(FormatSettings().ShortDateFormat, "d/M/yy");
}

TEST_F(LxDictionaryTest, Year2000AndTimeFormatRules)
{
    EXPECT_EQ(Year2000Format("d/M/yy"), "d/M/yyyy");
    EXPECT_EQ(Year2000Format("dd/MM/yyyy"), "dd/MM/yyyy");
    EXPECT_EQ(Year2000Format("MMMM d"), "MMMM d");
    // Only the first "yy" is widened, and a "yyyy" already present is left alone.
    EXPECT_EQ(Year2000Format("yy-MM yy"), "yyyy-MM yy");
    // The time format is built from Clock, LeadingZero and AMPMPosition. The AM/PM mark goes
    // before or after the time, and the expected strings show it dropped with Clock 1. LeadingZero
    // decides between "hh" and "h", and the second argument adds seconds.
    TLxLocale locale;
    locale.Clock = 0;
    locale.LeadingZero = true;
    locale.AMPMPosition = 1;
    EXPECT_EQ(LocaleTimeFormat(locale, false), "AMPM hh:mm");
    locale.AMPMPosition = 0;
    EXPECT_EQ(LocaleTimeFormat(locale, false), "hh:mm AMPM");
    locale.Clock = 1;
    locale.LeadingZero = false;
    EXPECT_EQ(LocaleTimeFormat(locale, true), "h:mm:ss");
}

TEST_F(LxDictionaryTest, ErrorMessagesOfTheTables)
{
    const std::string missing = Dir.File("none.txt");
    // Field 22 must read as a boolean; the word "maybe" does not.
    const std::string badLocale = Write("badlocale.txt", LocaleRow({{22, "maybe"}}) + "\n");
    const std::string badLanguage =
        Write("badlang.txt", NativeRow + "\nGerman\tDeutsch\tseven\t\t1\n");
    // Closes and sets all three file names and language 1 before each step, so every step starts
    // from a closed dictionary. An empty locale name means no locale table.
    const auto withFiles = [&](const std::string &Languages, const std::string &Translations,
                               const std::string &Locales = "") {
        Dictionary.Close();
        Dictionary.SetLanguageFileName(Languages);
        Dictionary.SetFileName(Translations);
        Dictionary.SetLocaleFileName(Locales);
        Dictionary.SetLanguage(1);
    };
    // Rows loaded by LoadLanguages go here; the steps below only look for the error thrown.
    std::vector<std::unique_ptr<TLxLanguage>> rows;
    withFiles("", LxFixture("trans_ansi.txt"));
    EXPECT_EQ(ErrorOf<ELxError>([&] { Dictionary.LoadLanguages(rows); }), "No language file given");
    withFiles(missing, LxFixture("trans_ansi.txt"));
    EXPECT_EQ(ErrorOf<ELxError>([&] { Dictionary.LoadLanguages(rows); }),
              "Language file \"" + missing + "\" not found");
    withFiles(LxFixture("lang_ansi.txt"), "");
    EXPECT_EQ(ErrorOf<ELxError>([&] { Dictionary.Open(); }), "No translation file given");
    EXPECT_FALSE(Dictionary.Active());
    withFiles(LxFixture("lang_ansi.txt"), missing);
    EXPECT_EQ(ErrorOf<ELxError>([&] { Dictionary.LoadTranslations(); }),
              "Translation file \"" + missing + "\" not found");
    withFiles(LxFixture("lang_ansi.txt"), LxFixture("trans_ansi.txt"), missing);
    EXPECT_EQ(ErrorOf<ELxError>([&] { Dictionary.Open(); }),
              "Locale file \"" + missing + "\" not found");
    withFiles(LxFixture("lang_ansi.txt"), LxFixture("trans_ansi.txt"), badLocale);
    // The locale table is read on demand by LocaleInfo, so its conversion error comes from there,
    // not from the setters.
    EXPECT_EQ(ErrorOf<lx::Exception>([&] { Dictionary.LocaleInfo(0); }),
              "maybe is not a boolean value");
    withFiles(badLanguage, LxFixture("trans_ansi.txt"));
    // The third field of a language row must be an integer; the error leaves the dictionary
    // closed.
    EXPECT_EQ(ErrorOf<lx::EConvertError>([&] { Dictionary.Open(); }),
              "'seven' is not a valid integer value");
    EXPECT_FALSE(Dictionary.Active());
}

TEST_F(LxDictionaryTest, MissingLanguageFileLeavesTheDictionaryClosedQuietly)
{
    Dictionary.SetLanguageFileName(Dir.File("none.txt"));
    Dictionary.SetFileName(LxFixture("trans_ansi.txt"));
    // Unlike LoadLanguages above, Open does not raise for a missing or unnamed language file: it
    // just leaves the dictionary closed.
    Dictionary.Open();
    EXPECT_FALSE(Dictionary.Active());
    Dictionary.SetLanguageFileName("");
    Dictionary.Open();
    EXPECT_FALSE(Dictionary.Active());
}

TEST_F(LxDictionaryTest, CheckLevels)
{
    const std::string onlySource = Write("only.txt", NativeRow + "\n");
    const std::string korean =
        Write("ko.txt", NativeRow + "\nKorean\tKorean\t18\t\t1\t\t0\t0\t0\t1361\n");
    const std::string koreanLocale = Write("kol.txt", LocaleRow({{1, "18"}, {8, "1361"}}) + "\n");
    const std::string translations = LxFixture("trans_ansi.txt");
    // Each case builds its own dictionary from Languages and Locales. It then tries to open under
    // the given check level, binding, language and optional locale, with the user's locale set to
    // French and the ANSI code page set by the case. Error is the expected message, or "" for
    // success.
    struct Case {
        const char *Name;
        std::string Languages;
        std::string Locales;
        TLxCheckLevel Level;
        TLxBinding Binding;
        int Language;
        int Locale;
        int AnsiCodePage;
        std::string Error;
    };
    const Case cases[] = {
        {"no language the system supports", onlySource, "", lxclNone, lxbiLocaleToLanguage, -1, 0,
         1252, "System does not support any language of the dicitonary!"},
        {"German under a Cyrillic code page", LxFixture("lang_ansi.txt"), "", lxclCodePage,
         lxbiLocaleToLanguage, 1, 0, 1251, "German is not supported by the code page"},
        {"German under its own code page", LxFixture("lang_ansi.txt"), "", lxclCodePage,
         lxbiLocaleToLanguage, 1, 0, 1252, ""},
        {"Russian under the system check", LxFixture("lang_ansi.txt"), "", lxclSystem,
         lxbiLocaleToLanguage, 3, 0, 1252, ""},
        {"Korean Johab under the system check", korean, "", lxclSystem, lxbiNone, 1, MakeLCID(9, 1),
         1252, "Korean is not supported by the system"},
        {"a locale outside the code page", LxFixture("lang_ansi.txt"), "", lxclCodePage, lxbiNone,
         0, MakeLCID(7, 1), 1251, "The locale (7, 1) is not supported by the current code page"},
        {"a locale the system lacks", LxFixture("lang_ansi.txt"), koreanLocale, lxclSystem,
         lxbiNone, 0, MakeLCID(18, 1), 1252, "The locale (18, 1) is not supported by the system"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        LxSystem().UserDefaultLocale = MakeLCID(12, 1);
        LxSystem().AnsiCodePage = c.AnsiCodePage;
        TLxTextDictionary dictionary;
        dictionary.SetLanguageFileName(c.Languages);
        dictionary.SetFileName(translations);
        dictionary.SetLocaleFileName(c.Locales);
        dictionary.SetCheckLevel(c.Level);
        dictionary.SetBinding(c.Binding);
        dictionary.SetLanguage(c.Language);
        // Locale 0 means the case sets no locale.
        if (c.Locale != 0)
            dictionary.SetLocaleId(c.Locale);
        EXPECT_EQ(ErrorOf<ELxError>([&] { dictionary.Open(); }),
                  c.Error.empty() ? "(no error)" : c.Error);
        // Open stays closed exactly when it raised.
        EXPECT_EQ(dictionary.Active(), c.Error.empty());
    }
}

TEST_F(LxDictionaryTest, UnicodeLanguageFileDecidesForTheTranslationFile)
{
    // A Unicode language file needs a Unicode translation file. The 8-bit table is refused and the
    // dictionary stays closed.
    UseFixture("lang_utf16le.txt", "trans_ansi.txt");
    Dictionary.SetLanguage(1);
    EXPECT_EQ(ErrorOf<ELxNotUnicodeFile>([&] { Dictionary.Open(); }), "Not a Unicode file");
    EXPECT_FALSE(Dictionary.Active());
    // Format detection tells UTF-16 files from others: a UTF-8 file, and a file that does not
    // exist, both give false.
    EXPECT_TRUE(TLxTextDictionary::DetectFileFormat(LxFixture("lang_utf16be.txt")));
    EXPECT_FALSE(TLxTextDictionary::DetectFileFormat(LxFixture("lang_utf8.txt")));
    EXPECT_FALSE(TLxTextDictionary::DetectFileFormat(Dir.File("none.txt")));
}

TEST_F(LxDictionaryTest, ContextColumnsFromTheFirstRow)
{
    // One language, so a row holds a source, up to two contexts and one text. The TAB count of the
    // first row decides how many context columns each row has.
    const std::string languages = Write("l.txt", NativeRow + "\nGerman\tDeutsch\t7\t\t1\n");
    struct Case {
        const char *Name;
        std::string Translations;
        int Flags;
        std::string Context2;
        std::string Expected;
    };
    const Case cases[] = {
        // Two rows of one source without contexts: the sort puts the second first.
        {"one TAB per language: no context", "Open\tOeffnen\nOpen\tAufmachen\tignored\n", 0, "",
         "Aufmachen"},
        {"TABs equal to the language count: context 2",
         "Open\t65500\tAufmachen\nOpen\tMenu\tOeffnen\nSave\t\tSpeichern\n", 2, "Menu", "Oeffnen"},
        {"more TABs: both contexts", "Open\tTForm1\tMenu\tOeffnen\nOpen\t\t65500\tAufmachen\n", 3,
         "65500", "Aufmachen"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        TLxTextDictionary dictionary;
        dictionary.SetLanguageFileName(languages);
        dictionary.SetFileName(Write("t.txt", c.Translations));
        dictionary.SetCheckLevel(lxclNone);
        dictionary.SetLanguage(1);
        dictionary.Open();
        EXPECT_EQ(dictionary.ContextFlags(), c.Flags);
        // Context 1 is passed empty; only context 2 decides.
        EXPECT_EQ(TranslateInContext(&dictionary, "Open", "", c.Context2), c.Expected);
    }
}

TEST_F(LxDictionaryTest, TheShippedTablesSwitchBetweenEnglishAndGerman)
{
    // The tables shipped with the program, read from the build's data folder.
    Dictionary.SetLanguageFileName(std::string(ORV_DATA_DIR) + "/language.txt");
    Dictionary.SetFileName(std::string(ORV_DATA_DIR) + "/translat.txt");
    Dictionary.SetBinding(lxbiLanguageToLocale);
    // With the locale binding and -1, the user's locale decides. The test expects a row whose name
    // holds "ENGLISH" in any case, because the name is upper-cased first.
    Dictionary.SetLanguage(-1);
    Dictionary.Open();
    ASSERT_TRUE(Dictionary.Active());
    EXPECT_NE(
        UpperCase(Dictionary.LanguageInfo(Dictionary.CurrentLanguageIndex()).Name).find("ENGLISH"),
        std::string::npos);
    EXPECT_EQ(TranslateText(&Dictionary, "File not found."), "File not found.");
    Dictionary.SetLanguage(1);
    EXPECT_EQ(Dictionary.LanguageInfo(1).Name, "German");
    EXPECT_EQ(TranslateText(&Dictionary, "File not found."), "Datei nicht gefunden.");
    EXPECT_EQ(TranslateText(&Dictionary, "Tool"), "Werkzeug");
    Dictionary.SetLanguage(0);
    EXPECT_EQ(TranslateText(&Dictionary, "File not found."), "File not found.");
}

TEST_F(LxDictionaryTest, TablesFromProgramResources)
{
    // Resource storage: the tables are looked up as resources named MlLanguage, MlTranslation and
    // MlLocale, so the file name set below plays no part.
    test::TMemoryResources resources;
    resources.Add("LINGVARD", "MlLanguage", NativeRow + "\r\nGerman\tDeutsch\t7\t\t1\r\n");
    std::string wide = "\xFF\xFE";
    for (char c : std::string("Open\t\xC3\x96"
                              "ffnen\r\n"))
        wide += std::string(1, c) + '\0';
    // An 8-bit translation table, read like an 8-bit file into the same "Öffnen" as in the file
    // tests.
    resources.Add("LINGVARD", "MlTranslation",
                  "Open\t\xD6"
                  "ffnen\r\n");
    Dictionary.SetStorage(lxsResource);
    Dictionary.SetFileName("ignored");
    Dictionary.SetLanguage(1);
    Dictionary.Open();
    EXPECT_EQ(TranslateText(&Dictionary, "Open"), "Öffnen");
    // No locale table among the resources: no locale rows, but counting
    // them reports the missing resource.
    EXPECT_EQ(ErrorOf<lx::EInOutError>([&] { Dictionary.GetLocaleCount(); }),
              "Could not open the resource MlLocale");
    // Format detection reads the resource's first bytes: the 8-bit table gives false, and after it
    // is replaced by one that opens with the FF FE mark it gives true.
    EXPECT_FALSE(TLxTextDictionary::DetectResourceFormat("MlTranslation"));
    resources.Add("LINGVARD", "MlTranslation",
                  "\xFF\xFE"
                  "O\0p\0" +
                      std::string(1, '\0'));
    EXPECT_TRUE(TLxTextDictionary::DetectResourceFormat("MlTranslation"));
}

TEST_F(LxDictionaryTest, FileNamesResolveAgainstTheCurrentAndProgramFolders)
{
    const std::string current = CurrentFolder();
    Write("progtable.txt", "x");
    // Points the program folder at the temporary folder, whose Path() ends in a separator, as the
    // expected name shows.
    SetProgramPathOverride(Dir.Path(), "Tarnwick");
    // A bare name that exists in the program folder is resolved to its full path there.
    Dictionary.SetFileName("progtable.txt");
    EXPECT_EQ(Dictionary.FileName(), Dir.Path() + "progtable.txt");
    // A name with a folder part that does not exist is kept as given.
    Dictionary.SetFileName("elsewhere/none.txt");
    EXPECT_EQ(Dictionary.FileName(), "elsewhere/none.txt");
    // Under resource storage the name is a resource name and is never resolved.
    Dictionary.SetStorage(lxsResource);
    Dictionary.SetFileName("progtable.txt");
    EXPECT_EQ(Dictionary.FileName(), "progtable.txt");
    // Clears the override so that later tests see the real program folder. The current folder must
    // be left as it was.
    SetProgramPathOverride("", "");
    EXPECT_EQ(CurrentFolder(), current);
}

TEST_F(LxDictionaryTest, TheProcessWideListOfDictionaries)
{
    // Every dictionary joins a process-wide list under a name of its own, and Find looks it up by
    // that exact name.
    TLxTextDictionary second;
    EXPECT_EQ(TLxDictionaries::Find(Dictionary.DictionaryName()), &Dictionary);
    EXPECT_EQ(TLxDictionaries::Find(second.DictionaryName()), &second);
    EXPECT_NE(Dictionary.DictionaryName(), second.DictionaryName());
    EXPECT_EQ(TLxDictionaries::Find("dictionary1"), nullptr); // exact case
    // Item(0) is the default dictionary, and an index equal to Count() is past the end and gives
    // nullptr.
    EXPECT_EQ(DefaultDictionary(), TLxDictionaries::Item(0));
    EXPECT_EQ(TLxDictionaries::Item(TLxDictionaries::Count()), nullptr);
    UseFixture("lang_ansi.txt", "trans_ansi.txt");
    Dictionary.SetLanguage(1);
    Dictionary.Open();
    // The fixture's dictionary is the default only when no other dictionary came before it in the
    // list; only then do the default helpers go through it.
    if (DefaultDictionary() == &Dictionary) {
        EXPECT_TRUE(IsDefaultDictionaryOpen());
        EXPECT_EQ(TranslateDefault("Open"), "Öffnen");
    }
    std::vector<std::pair<std::string, int>> languages;
    // The true argument lists native names with their primary language ids. Four rows give three
    // entries: the second German row, with the same id 7, is not listed again.
    Dictionary.EnumLanguages(
        [&](const std::string &Name, int Id) { languages.emplace_back(Name, Id); }, true);
    EXPECT_EQ(languages, (std::vector<std::pair<std::string, int>>{
                             {"Native", 0}, {"Deutsch", 7}, {"Русский", 25}}));
}

TEST_F(LxDictionaryTest, ReadingDirectionAndMDIChildFollowTheLanguage)
{
    const std::string languages =
        Write("l.txt", NativeRow + "\nHebrew\tHebrew\t13\t\t1\nGerman\tDeutsch\t7\t\t1\n");
    Dictionary.SetLanguageFileName(languages);
    Dictionary.SetFileName(Write("t.txt", "Open\tFtach\tOeffnen\n"));
    Dictionary.SetCheckLevel(lxclNone);
    std::vector<bool> directions;
    int recreated = 0;
    // The hooks are process-wide; they record each reading-direction change and each request to
    // recreate MDI children.
    LxApplication().OnReadingDirection = [&](bool RightToLeft) {
        directions.push_back(RightToLeft);
    };
    LxApplication().OnRecreateMDIChild = [&] { ++recreated; };
    Dictionary.SetLanguage(1);
    Dictionary.Open();
    EXPECT_TRUE(ProcessLocale().RightToLeft);
    Dictionary.SetLanguage(2);
    EXPECT_FALSE(ProcessLocale().RightToLeft);
    Dictionary.SetOptions(lxdoAll & ~lxdoRecreateMDIChild);
    Dictionary.SetLanguage(1);
    // Three direction calls, one for Open and one for each switch, but only two recreations: the
    // last switch came after the option was turned off.
    EXPECT_EQ(directions, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(recreated, 2);
    // Resets the process-wide hooks so no later test calls into this test's captured locals.
    LxApplication() = TLxApplicationHooks();
}

TEST_F(LxDictionaryTest, LanguageFollowsTheLocaleWhenBoundSo)
{
    UseFixture("lang_ansi.txt", "trans_ansi.txt");
    // With the language bound to the locale, the locale is set and the row follows from it.
    Dictionary.SetBinding(lxbiLanguageToLocale);
    // Stored while closed; Open resolves primary language 25 to the Russian row 3.
    Dictionary.SetPrimaryLanguage(25); // closed: only stored
    Dictionary.Open();
    EXPECT_EQ(Dictionary.CurrentLanguageIndex(), 3);
    EXPECT_EQ(TranslateText(&Dictionary, "File"), "Файл");
    Dictionary.SetLocaleId(MakeLangId(7, 2));
    EXPECT_EQ(Dictionary.CurrentLanguageIndex(), 2);
    EXPECT_EQ(Dictionary.CurrentLocaleId(), MakeLCID(7, 2));
    // Sublanguage 3 is in no row's list, so the German row without a sublanguage list is taken.
    Dictionary.SetSubLanguage(3); // Austria: the German row without sublanguages
    EXPECT_EQ(Dictionary.CurrentLanguageIndex(), 1);
    // French has no row, so the first supported row, 1, is used, while the locale stays French.
    Dictionary.SetLocaleId(MakeLangId(12, 1)); // French: no row, the first supported one
    EXPECT_EQ(Dictionary.CurrentLanguageIndex(), 1);
    EXPECT_EQ(Dictionary.CurrentLocaleId(), MakeLCID(12, 1));
}

TEST_F(LxDictionaryTest, SynchronisingLocaleAndLanguage)
{
    UseFixture("lang_ansi.txt", "trans_ansi.txt");
    // No binding: language and locale are set apart and stay apart until a sync is asked for.
    Dictionary.SetBinding(lxbiNone);
    Dictionary.SetLanguage(1);
    Dictionary.SetLocaleId(MakeLangId(12, 1));
    Dictionary.Open();
    EXPECT_EQ(Dictionary.CurrentLocaleId(), MakeLCID(12, 1));
    // Takes the locale from the current row: German (7, 1).
    Dictionary.SyncLocaleToLanguage();
    EXPECT_EQ(Dictionary.CurrentLocaleId(), MakeLCID(7, 1));
    Dictionary.SetLocaleId(MakeLangId(25, 1));
    EXPECT_EQ(Dictionary.CurrentLanguageIndex(), 1); // not bound: the language stays
    // Takes the row from the current locale: Russian, row 3, whose translations are now used.
    Dictionary.SyncLanguageToLocale();
    EXPECT_EQ(Dictionary.CurrentLanguageIndex(), 3);
    EXPECT_EQ(TranslateText(&Dictionary, "Open"), "Открыть");
}
