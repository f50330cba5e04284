/*
 * Replays an .XNC file as a stream of fixed-size records, keeping the byte position and the count
 * of records read for the optional progress window. LoadFile settles the name, OpenFile takes the
 * size and resets position, count and end flag, and ReadRecord runs until it returns false; Rewind
 * starts the same file over. Each way a read stops (no file, end, read error, short or faulty
 * record) leaves Rec as the end record, so the program always ends.
 */
#include "engine/form/CompiledInput.h"

#include "engine/chain/EngineHost.h"
#include "engine/core/Mess.h"
#include "engine/core/data_types.h"
#include "platform/NumberText.h"
#include "platform/PatternText.h"
#include "platform/MessageService.h"
#include "platform/Paths.h"

namespace orv {

namespace {

bool IsCompiledName(const std::string &FileName)
{
    // Case is ignored, so part.xnc and PART.XNC both pass; any other extension, or none, is
    // refused.
    return UpperCase(ExtractFileExt(FileName)) == ".XNC";
}

} // namespace

TCompiledInput::TCompiledInput(std::unique_ptr<TProgressView> Progress)
    : FProgress(std::move(Progress))
{
    if (!FProgress)
        return;
    FProgress->SetCaption(Mess().Translate("Compiled Input"));
    FProgress->SetMaximum(0);
    FProgress->Show();
}

TCompiledInput::~TCompiledInput() { CloseFile(); }

void TCompiledInput::CloseFile()
{
    if (FFile)
        std::fclose(FFile);
    FFile = nullptr;
}

bool TCompiledInput::LoadFile(std::string &FileName)
{
    // Only a name with no file part brings up the dialog, opened in that folder; a false return
    // from it opens nothing.
    if (ExtractFileName(FileName).empty()) {
        OpenDialog.InitialDir = ExtractFilePath(FileName);
        OpenDialog.Filter = "Corvane Compiled CNC File (*.xnc)|*.XNC";
        OpenDialog.DefaultExt = "XNC";
        OpenDialog.Title = "Open Compiled File";
        if (!ExecuteOpenDialog(FileName))
            return false;
    }
    if (!IsCompiledName(FileName))
        return false;
    return OpenFile(FileName);
}

bool TCompiledInput::OpenFile(const std::string &FileName)
{
    // Any earlier file is closed first, so at most one handle is held.
    CloseFile();
    // A folder opens as a stream here and reads as nothing: no move file.
    if (DirectoryExists(FileName))
        return false;
    FFile = std::fopen(FileName.c_str(), "rb");
    if (!FFile)
        return false;
    // The size, found by seeking to the end, is the progress range and the end mark GetState
    // compares FPosition with.
    std::fseek(FFile, 0, SEEK_END);
    FSize = std::ftell(FFile);
    std::fseek(FFile, 0, SEEK_SET);
    FFileName = FileName;
    FPosition = 0;
    FRecordCount = 0;
    FEndRead = false;
    if (FProgress) {
        FProgress->SetMaximum(FSize);
        FProgress->SetCaption(Mess().Translate("Compiled Input - ") + FileName);
        FProgress->SetPosition(0);
    }
    return true;
}

void TCompiledInput::Rewind()
{
    if (FFile)
        std::fseek(FFile, 0, SEEK_SET);
    FPosition = 0;
    FRecordCount = 0;
    FEndRead = false;
    if (!FProgress)
        return;
    FProgress->SetPosition(0);
    FProgress->SetPanel(0, Mess().Translate("Current Line = ") + "0");
}

void TCompiledInput::ShowPosition()
{
    if (!FProgress)
        return;
    FProgress->SetPosition(FPosition);
    FProgress->SetPanel(0, Mess().Translate("Current Line = ") + IntToStr(FRecordCount));
}

void TCompiledInput::ReportFault(const std::string &Detail)
{
    if (OnErrorEvent)
        OnErrorEvent(this, FRecordCount, Detail, Mess().MessageText(21));
}

void TCompiledInput::EndRecord(TCompiledRecord &Rec)
{
    SetRecordInt(Rec, xnc::Motion, EndOfProgramCode);
}

bool TCompiledInput::ReadRecord(TCompiledRecord &Rec)
{
    if (!FFile) {
        EndRecord(Rec);
        return false;
    }
    // Bytes of a short last record count too, so the position can reach the size.
    size_t got = std::fread(Rec.data(), 1, Rec.size(), FFile);
    FPosition += (long long)got;
    if (got == 0 && std::ferror(FFile)) {
        ReportFault(Mess().Translate("Error reading file ") + FFileName);
        EndRecord(Rec);
        return false;
    }
    if (got == 0) {
        // The file ended after a whole record. A run that reached the end
        // of its program wrote the end record last; a run that was stopped
        // wrote none: its last record has run, and the replay stops here
        // saying so, never as a program that ran to its end.
        EndRecord(Rec);
        ShowPosition();
        if (!FEndRead)
            ReportUnfinished();
        return false;
    }
    // The count rises before the length check, so a short record is reported under its own number:
    // 40 bytes after two whole records gives Record 3 is short: 40 of 120 bytes.
    ++FRecordCount;
    ShowPosition();
    if (got < Rec.size()) {
        ReportFault("Record " + IntToStr(FRecordCount) + " is short: " + IntToStr((long long)got) +
                    " of " + IntToStr(CompiledRecordSize) + " bytes");
        EndRecord(Rec);
        return false;
    }
    std::string fault = CompiledRecordFault(Rec);
    if (!fault.empty()) {
        ReportFault("Record " + IntToStr(FRecordCount) + ": " + fault);
        EndRecord(Rec);
        return false;
    }
    // Kept for the next read: only an end record read last lets the end of the file pass
    // unreported.
    FEndRead = RecordInt(Rec, xnc::Motion) == EndOfProgramCode;
    return true;
}

void TCompiledInput::ReportUnfinished()
{
    if (!OnErrorEvent)
        return;
    const std::string detail =
        FRecordCount == 0
            ? FillIn(Mess().Translate("%s is unfinished: it holds no record"), {FFileName})
            : FillIn(Mess().Translate("%s is unfinished: no end of its program follows its "
                                      "record %s"),
                     {FFileName, IntToStr(FRecordCount)});
    OnErrorEvent(this, FRecordCount, detail,
                 Mess().Translate("The run that wrote it stopped before its end"));
}

uint8_t TCompiledInput::GetState()
{
    if (!FFile)
        return 0;
    // An empty file gets here at once (0 >= 0) and reads as at its end.
    if (FPosition >= FSize)
        return 2;
    return FPosition > 0 ? 1 : 0;
}

} // namespace orv
