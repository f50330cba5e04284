/*
 * Holds the program's message texts and translates them through one dictionary per TMess. The
 * first TMess built with the default constructor becomes the global one that Mess() returns until
 * that object is destroyed. Before then, Mess() hands out a static pass-through instance whose
 * dictionary is never opened, so its texts come back untranslated. Translate changes nothing until
 * OpenDictionary succeeds, unless a translator object is set, which takes precedence. Message
 * numbers index MessageTable, and a number outside it yields a fixed explanatory text instead of a
 * lookup.
 */
#include "engine/core/Mess.h"

#include "engine/core/ResStrings.h"
#include "localise/LxErrors.h"
#include "localise/LxTextDictionary.h"
#include "platform/FormatSettings.h"
#include "platform/MessageService.h"

#include <stdexcept>

namespace orv {

namespace {

// English source texts indexed by message number; the array size ties the count to
// TMess::MessageCount, and every reader checks the index with IsMessageIndex first.
const char *const MessageTable[TMess::MessageCount] = {
    "No error; please ignore!",
    "File not found.",
    "Value was not acceptable",
    "Out of memory. You need at least 4M for this function",
    "Exit program? Save your data first!",
    "Tool Data File may be corrupt",
    "There is a problem saving the file ",
    "Tool",
    "No longer exists in this Tool Library, Delete this Tool data?",
    "Do you really want to change to Tool?",
    "A Tool called ",
    " already exists.  Overwrite the current data with the imported data?",
    "Do you really want to delete all the tooling data?",
    "The name \"",
    "\" already exists",
    "This tool can not be delete as it in use by the machine",
    "Work Piece Co ordinates",
    "Machine Co ordinates",
    "Do you really want to disconnect from the Milling Machine",
    "Change the tool in the machine to Tool Number ",
    "Machine Tooling File Does not exists, Select One Now",
    "Sorry File not recognised",
    "Compiled File Ready",
    "Machine Error: ",
    "Use this File in the Control?",
    "The Machine is not in Auto Mode",
    "The VR Machine is not in Auto Mode",
    "Sorry Only Single Files can be Dropped",
    "Has not been assigned, keep current tool?",
    "Error too many G codes on one line",
    "Error in code, Tool Number Not Valid",
    "Error in code, Value is invalid",
    "Error in code, Token not recognised",
    "Invalid Radius",
    "Bad ARC End Point",
    "Radius",
    "The file is large do you wish to turn Colour Formatting off?",
    "Error trying to open file",
    "Change this entry",
    "Save alterations?",
    "Failed to Find a valid Tool-",
    "Edit Tooling Now",
    "Compensation Error",
    "No Movement to start Compensation with",
    "Cannot Start or End with an Arc",
    "Invalid value stored in Tool Offset Table",
    "Offset value can not be zero",
    "No Drawing Elements in range",
    "No Drawing Elements drawn for that Line",
    "COM Port Number unsupported",
    "Baud Rate Number unsupported",
    "Polar length (X) must be greater than 0",
    "Macro programming structure is invalid",
};

// Set by the first registering TMess and cleared only by that same object's destructor, so a later
// TMess never replaces a living one.
TMess *gMess = nullptr;

std::string OutsideTableText(int Index)
{
    return "Message number " + std::to_string(Index) + " is not in the message table";
}

} // namespace

std::unique_ptr<TLxTextDictionary> MakeDictionary()
{
    auto dictionary = std::make_unique<TLxTextDictionary>();
    dictionary->SetDictionaryName("Dictionary1");
    // Binds the dictionary's language choice to the locale; both the registered and the
    // pass-through instance are built through this function.
    dictionary->SetBinding(lxbiLanguageToLocale);
    return dictionary;
}

std::string TMess::DialogCaption(int DlgType)
{
    switch (DlgType) {
    case mtWarning:
        return "Warning";
    case mtError:
        return "Error";
    case mtInformation:
        return "Information";
    case mtConfirmation:
        return "Confirm";
    default:
        // Any dialog type without a caption of its own gets the program's name.
        return "Orvellan";
    }
}

TMess::TMess() : FDictionary(MakeDictionary())
{
    // Only the first registering instance becomes global, but RegisterProgramStrings runs for
    // every one.
    if (!gMess)
        gMess = this;
    RegisterProgramStrings();
}

// The pass-through module stands in only until the program's own exists:
// its dictionary, never opened, must not become the default dictionary that
// the translation hooks use.
TMess::TMess(TUnregistered) : FDictionary(MakeDictionary())
{
    TLxDictionaries::Remove(FDictionary.get());
}

TMess::~TMess()
{
    if (gMess == this)
        gMess = nullptr;
}

bool TMess::OpenDictionary(const std::string &LanguageFile, const std::string &TranslationFile,
                           int Language, std::string &ErrorText)
{
    ErrorText.clear();
    try {
        // Closing first lets the same object switch to other files or reopen after an error.
        FDictionary->Close();
        FDictionary->SetLanguageFileName(LanguageFile);
        FDictionary->SetFileName(TranslationFile);
        FDictionary->Open();
        // A dictionary whose files are not there stays closed without a word.
        if (!FDictionary->Active())
            throw std::runtime_error("The dictionary files \"" + LanguageFile + "\" and \"" +
                                     TranslationFile + "\" were not found");
        FDictionary->SetLanguage(Language);
    } catch (const std::exception &Error) {
        // Every exception from the steps above, including the not-found one, ends up in ErrorText;
        // an exception from Close during cleanup is swallowed, so the caller sees the first error.
        ErrorText = Error.what();
        try {
            FDictionary->Close();
        } catch (const std::exception &) {
        }
    }
    // The program reads and writes numbers with "." in every language.
    FormatSettings().DecimalSeparator = ".";
    // The separator is forced even when opening failed, and success is judged only by ErrorText
    // staying empty.
    return ErrorText.empty();
}

std::string TMess::Translate(const std::string &Text) const
{
    // A translator, when set, overrides the dictionary entirely; with neither a translator nor an
    // active dictionary, the text comes back unchanged.
    if (FTranslator)
        return FTranslator->TranslateText(Text);
    if (!FDictionary->Active())
        return Text;
    return TranslateText(FDictionary.get(), Text);
}

std::string TMess::TableText(int Index)
{
    // Returns the untranslated table text, or an empty string for a number outside the table.
    return IsMessageIndex(Index) ? MessageTable[Index] : std::string();
}

std::string TMess::MessageText(int Index) const
{
    if (!IsMessageIndex(Index))
        return OutsideTableText(Index);
    return Translate(MessageTable[Index]);
}

int TMess::ShowMessageByIndex(int Index, int DlgType, unsigned Buttons, int HelpCtx) const
{
    if (!IsMessageIndex(Index)) {
        // An unknown number still shows an error dialog that names it, and mrNone tells the caller
        // that no button was chosen.
        MessageDlg(Translate(DialogCaption(mtError)), OutsideTableText(Index), mtError, mbOK);
        return mrNone;
    }
    return MessageDlg(Translate(DialogCaption(DlgType)), MessageText(Index), DlgType, Buttons);
}

TMess &Mess()
{
    if (gMess)
        return *gMess;
    // Built on first use only when no registered TMess exists, and it lives until the program
    // exits.
    static TMess passThrough{TMess::TUnregistered{}};
    return passThrough;
}

std::string QuoteForMessage(const std::string &Text, size_t Max)
{
    if (Text.size() <= Max)
        return Text;
    // Cut where a character starts, never inside one written in UTF-8.
    size_t cut = Max;
    // Steps back over UTF-8 continuation bytes (10xxxxxx) so the cut lands on a lead byte: with
    // Max 5 and Text[5] a continuation byte, cut becomes 4. The number in brackets is Text.size(),
    // which counts bytes.
    while (cut > 0 && (static_cast<unsigned char>(Text[cut]) & 0xC0) == 0x80)
        --cut;
    return Text.substr(0, cut) + "... (" + std::to_string(Text.size()) + " characters)";
}

} // namespace orv
