/*
 * Every dialog request goes through Messages(), a wrapper that counts the request as a modal
 * window while it is answered and hands it to the installed service. Until a service is installed,
 * and whenever null is installed, a headless service prints the request to stderr and gives the
 * default answer. TScriptedMessages answers from a queue and logs each request.
 * TMessageServiceScope installs a service for a scope and restores the one before.
 */
#include "platform/MessageService.h"

#include "platform/ModalWindow.h"
#include "platform/NumberText.h"

#include <cstdio>

namespace orv {

namespace {

class THeadlessMessages : public TMessageService {
public:
    int Show(const TMessageRequest &Request) override
    {
        std::fprintf(stderr, "%s: %s\n", Request.Caption.c_str(), Request.Text.c_str());
        return DefaultAnswer(Request);
    }
    // Always reports a cancelled query and leaves the value as it was.
    bool InputQuery(const std::string &Caption, const std::string &Prompt, std::string &) override
    {
        std::fprintf(stderr, "%s: %s\n", Caption.c_str(), Prompt.c_str());
        return false;
    }
    std::optional<std::string> ChooseFile(const TFileRequest &Request) override
    {
        std::fprintf(stderr, "%s\n", Request.Title.c_str());
        return std::nullopt;
    }
};

THeadlessMessages gHeadless;
TMessageService *gService = &gHeadless;

// Every request of the installed service counts as a modal window while
// it is answered.
class TModalCounting : public TMessageService {
public:
    int Show(const TMessageRequest &Request) override
    {
        TModalWindowScope modal;
        // gService is read at each call, so a service installed later still receives the requests.
        return gService->Show(Request);
    }
    bool InputQuery(const std::string &Caption, const std::string &Prompt,
                    std::string &Value) override
    {
        TModalWindowScope modal;
        return gService->InputQuery(Caption, Prompt, Value);
    }
    std::optional<std::string> ChooseFile(const TFileRequest &Request) override
    {
        TModalWindowScope modal;
        return gService->ChooseFile(Request);
    }
};

TModalCounting gCounting;

// A button name compared without case gives its result ("yes" gives mrYes); any other text goes to
// StrToIntDef with mrNone as default.
int ResultByName(const std::string &Text)
{
    static const struct {
        const char *Name;
        int Result;
    } names[] = {{"OK", mrOk},       {"Cancel", mrCancel}, {"Abort", mrAbort},
                 {"Retry", mrRetry}, {"Ignore", mrIgnore}, {"Yes", mrYes},
                 {"No", mrNo},       {"All", mrAll},       {"NoToAll", mrNoToAll},
                 {"YesToAll", mrYesToAll}};
    for (const auto &n : names)
        if (SameText(Text, n.Name))
            return n.Result;
    return StrToIntDef(Text, mrNone);
}

} // namespace

int DefaultAnswer(const TMessageRequest &Request)
{
    // An explicit default wins. Otherwise the first button in this fixed order that the request
    // offers decides: mbYes|mbNo gives mrYes, mbOK|mbCancel gives mrOk. A request with no buttons
    // gives mrOk.
    if (Request.DefaultResult != mrNone)
        return Request.DefaultResult;
    static const struct {
        unsigned Button;
        int Result;
    } order[] = {{mbOK, mrOk},         {mbYes, mrYes}, {mbRetry, mrRetry}, {mbIgnore, mrIgnore},
                 {mbNo, mrNo},         {mbCancel, mrCancel}, {mbAbort, mrAbort}, {mbAll, mrAll},
                 {mbYesToAll, mrYesToAll}, {mbNoToAll, mrNoToAll}};
    for (const auto &o : order)
        if (Request.Buttons & o.Button)
            return o.Result;
    return mrOk;
}

// Returns the counting wrapper, never the installed service itself.
TMessageService &Messages() { return gCounting; }

void SetMessageService(TMessageService *Service) { gService = Service ? Service : &gHeadless; }

int MessageDlg(const std::string &Caption, const std::string &Text, int Type, unsigned Buttons,
               int DefaultResult)
{
    TMessageRequest r;
    r.Caption = Caption;
    r.Text = Text;
    r.Type = Type;
    r.Buttons = Buttons;
    r.DefaultResult = DefaultResult;
    return Messages().Show(r);
}

void ShowMessage(const std::string &Text) { MessageDlg("", Text, mtCustom, mbOK); }

std::optional<std::string> TScriptedMessages::NextAnswer()
{
    // Answers are taken first in, first out; an empty queue gives nullopt, and callers then fall
    // back to the default.
    if (FAnswers.empty())
        return std::nullopt;
    std::string a = FAnswers.front();
    FAnswers.pop_front();
    return a;
}

int TScriptedMessages::Show(const TMessageRequest &Request)
{
    auto a = NextAnswer();
    int result = a ? ResultByName(*a) : DefaultAnswer(Request);
    // The log records the result as decimal text.
    FLog.push_back({"message", Request.Caption, Request.Text, Request.Buttons, IntToStr(result)});
    return result;
}

bool TScriptedMessages::InputQuery(const std::string &Caption, const std::string &Prompt,
                                   std::string &Value)
{
    auto a = NextAnswer();
    // A scripted answer of the single escape character cancels the query. The log then records
    // that character in place of a value.
    bool ok = a && *a != "\x1b";
    if (ok)
        Value = *a;
    FLog.push_back({"input", Caption, Prompt, 0, ok ? Value : "\x1b"});
    return ok;
}

std::optional<std::string> TScriptedMessages::ChooseFile(const TFileRequest &Request)
{
    auto a = NextAnswer();
    FLog.push_back({"file", Request.Title, Request.FileName, 0, a.value_or("")});
    // A missing or empty scripted answer means no file was chosen.
    if (!a || a->empty())
        return std::nullopt;
    return a;
}

// Saves the installed service, not the wrapper. Scopes must end in reverse order of creation, or
// an ended scope's service stays installed.
TMessageServiceScope::TMessageServiceScope(TMessageService &Service) : FPrevious(gService)
{
    SetMessageService(&Service);
}

TMessageServiceScope::~TMessageServiceScope() { SetMessageService(FPrevious); }

} // namespace orv
