/*
 * Asks the editor's load-time questions through the numbered message table, returning the modal
 * result or the formatting choice.
 */
#include "shell/EditorQuestions.h"

#include "engine/core/Mess.h"
#include "platform/MessageService.h"

namespace orv {

namespace {
constexpr int MessageLargeFile = 36;
constexpr int MessageSaveAlterations = 39;
} // namespace

int AskSaveAlterations(bool AllowCancel)
{
    return Mess().ShowMessageByIndex(MessageSaveAlterations, mtConfirmation,
                                     AllowCancel ? mbYesNoCancel : mbYesNo);
}

bool KeepFormattingFor(long long Size, bool Formatting)
{
    // Small files and formatting already off skip the question; a file of exactly 20480 bytes
    // still counts as small.
    if (Size <= LargeFileBytes || !Formatting)
        return Formatting;
    return Mess().ShowMessageByIndex(MessageLargeFile, mtWarning, mbYesNo) == mrNo;
}

} // namespace orv
