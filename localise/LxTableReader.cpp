/*
 * Reads a tab-separated table row by row from either an 8-bit or a UTF-16 line reader and splits
 * each row into fields. TLxTableReader owns the one reader it was built with and fills a TLxRow
 * through ReadRow. The row remembers which of its two parsers holds the line, and every Next call
 * forwards to that parser, so fields must be taken in column order. 8-bit fields can be decoded
 * with a code page, or kept as bytes by NextRaw.
 */
#include "localise/LxTableReader.h"

#include "localise/LxReaders.h"

#include <algorithm>

namespace orv {

namespace {

// Takes the leading UTF-8 character by skipping continuation bytes (10xxxxxx): for the bytes C3 A9
// the loop stops at length 2.
std::string FirstCharacter(const std::string &Text)
{
    if (Text.empty())
        return " ";
    size_t length = 1;
    while (length < Text.size() && (static_cast<unsigned char>(Text[length]) & 0xC0) == 0x80)
        ++length;
    return Text.substr(0, length);
}

} // namespace

void TLxRow::SetAnsi(std::string Line, bool Convert)
{
    // The flag decides which parser every later Next call uses; the other parser keeps its old
    // line but is no longer read.
    FWide = false;
    FAnsi.SetConvert(Convert);
    FAnsi.SetText(std::move(Line));
}

void TLxRow::SetWide(std::u16string Line, bool Convert)
{
    FWide = true;
    FWideParser.SetConvert(Convert);
    FWideParser.SetText(std::move(Line));
}

int TLxRow::TabCount() const
{
    if (FWide)
        return static_cast<int>(
            std::count(FWideParser.Text().begin(), FWideParser.Text().end(), u'\t'));
    return static_cast<int>(std::count(FAnsi.Text().begin(), FAnsi.Text().end(), '\t'));
}

bool TLxRow::HasNul() const
{
    if (FWide)
        return FWideParser.Text().find(u'\0') != std::u16string::npos;
    return FAnsi.Text().find('\0') != std::string::npos;
}

std::string TLxRow::NextRaw()
{
    return FWide ? FWideParser.NextTextField() : FAnsi.NextField();
}

std::string TLxRow::NextText(int CodePage)
{
    // Wide fields are already program text, so only 8-bit bytes pass through AnsiToText.
    return FWide ? FWideParser.NextTextField() : AnsiToText(FAnsi.NextField(), CodePage);
}

std::string TLxRow::NextCharText(int CodePage)
{
    return FirstCharacter(NextText(CodePage));
}

int TLxRow::NextInteger()
{
    return FWide ? FWideParser.NextInteger() : FAnsi.NextInteger();
}

int TLxRow::NextIntegerDef(int Default)
{
    return FWide ? FWideParser.NextIntegerDef(Default) : FAnsi.NextIntegerDef(Default);
}

bool TLxRow::NextBoolean()
{
    return FWide ? FWideParser.NextBoolean() : FAnsi.NextBoolean();
}

TLxTableReader::TLxTableReader(std::unique_ptr<TLxBaseAnsiReader> Reader) : FAnsi(std::move(Reader))
{
    // The reader is opened here, so rows can be read straight after construction.
    FAnsi->Open();
}

TLxTableReader::TLxTableReader(std::unique_ptr<TLxBaseWideReader> Reader) : FWide(std::move(Reader))
{
    FWide->Open();
}

TLxTableReader::~TLxTableReader() = default;

bool TLxTableReader::AtEnd()
{
    return FWide ? FWide->AtEnd() : FAnsi->AtEnd();
}

void TLxTableReader::ReadRow(TLxRow &Row, bool Convert)
{
    if (FWide)
        Row.SetWide(FWide->ReadLine(), Convert);
    else
        Row.SetAnsi(FAnsi->ReadLine(), Convert);
}

bool TLxTableReader::RowEnded() const
{
    return FWide ? FWide->LineEnded() : FAnsi->LineEnded();
}

void TLxTableReader::SkipRow()
{
    if (FWide)
        FWide->ReadLine();
    else
        FAnsi->ReadLine();
}

} // namespace orv
