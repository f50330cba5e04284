/*
 * Helpers that let a bench drive Tarnwick's main window with nobody watching. TBenchMessages
 * answers message boxes and file dialogs: the large-file question gets No, a save goes into
 * Folder, and any other file request gets Program. MakeBenchFolder gives each process its own copy
 * of the data and makes it both the current folder and the program folder; its path is what
 * InstallBenchMessages should get as Folder. MenuItem, Click and PressOutput act on the window as
 * an operator would.
 */
#include "bench/TarnwickBench.h"

#include "platform/MessageService.h"
#include "platform/Paths.h"
#include "shell/ui/TarnwickApp.h"
#include "components/toolbar/ui/TbCtls.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace fs = std::filesystem;

namespace orv::bench {

int TBenchMessages::Show(const TMessageRequest &Request)
{
    // Answered silently; every other box is printed to stderr before taking its default answer.
    if (Request.Text.find("The file is large") != std::string::npos)
        return mrNo;
    std::fprintf(stderr, "  [message] %s\n", Request.Text.c_str());
    return DefaultAnswer(Request);
}

std::optional<std::string> TBenchMessages::ChooseFile(const TFileRequest &Request)
{
    // For example, DefaultExt "nc" gives "<Folder>/out.nc", and an empty DefaultExt gives
    // "<Folder>/out".
    if (Request.Kind == TFileDialogKind::Save)
        return Folder + "/out" + (Request.DefaultExt.empty() ? "" : "." + Request.DefaultExt);
    return Program;
}

fs::path MakeBenchFolder(const std::string &Name, const std::string &DataDir)
{
    const fs::path folder = fs::temp_directory_path() / (Name + "_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    // overwrite_existing lets the copy succeed over files already in the folder.
    fs::copy(DataDir, folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::current_path(folder);
    SetProgramPathOverride(folder.string(), "Tarnwick");
    ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    return folder;
}

void InstallBenchMessages(TBenchMessages &Messages, const std::string &Folder)
{
    InstallProgramDialogs(Messages);
    // Cleared after InstallProgramDialogs, so nothing it put in these two is kept.
    Messages.FileDialog = nullptr;
    Messages.ProgramDialog = nullptr;
    Messages.Folder = Folder;
    SetMessageService(&Messages);
}

QAction *MenuItem(QMenuBar *Bar, const QString &Title, const QString &Item)
{
    // Drops mnemonics and the shortcut after a tab: "&Open...\tCtrl+O" becomes "Open...".
    auto plain = [](QString s) { return s.remove('&').section('\t', 0, 0).trimmed(); };
    // Only top-level entries with a menu are searched; the first match wins, and nullptr means
    // none was found.
    for (QAction *a : Bar->actions())
        if (plain(a->text()) == Title && a->menu())
            for (QAction *b : a->menu()->actions())
                if (plain(b->text()) == Item)
                    return b;
    return nullptr;
}

void Click(QWidget *W)
{
    QWidget *top = W->window();
    // The middle of W is mapped into its top-level window, so the click is delivered through that
    // window.
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      W->mapTo(top, W->rect().center()));
}

TMainButton OutputButton(const std::string &Output)
{
    if (Output == "2d")
        return TMainButton::Output2D;
    if (Output == "compiled")
        return TMainButton::Compiled;
    if (Output == "post")
        return TMainButton::PostOutput;
    // "sim", "gl", "none" and any other name all map to the 3D button.
    return TMainButton::Output3D;
}

namespace {

// The 3D button's choice: item Index of its popup ("Standard 3D", "OpenGL
// enhanced 3D"), which takes the button down.
void Choose3D(TMainForm &Form, int Index)
{
    auto *menu = Form.findChild<QMenu *>("Select3Dpopup");
    if (!menu)
        return;
    // Separators are skipped, so Index counts real items only; an Index past the end triggers
    // nothing.
    QList<QAction *> items;
    for (QAction *a : menu->actions())
        if (!a->isSeparator())
            items << a;
    if (Index < items.size())
        items[Index]->trigger();
    QCoreApplication::processEvents();
}

} // namespace

void PressOutput(TMainForm &Form, const std::string &Output)
{
    // Every other output that is down is taken up, while "none" touches nothing; "sim" and "gl"
    // leave the 3D button alone.
    for (TMainButton other : {TMainButton::Output2D, TMainButton::Output3D,
                              TMainButton::Compiled, TMainButton::PostOutput})
        if (Output != "none" && other != OutputButton(Output) && Form.ButtonDown(other))
            Click(Form.Button(other));
    if (Output == "2d" || Output == "compiled" || Output == "post") {
        if (!Form.ButtonDown(OutputButton(Output)))
            Click(Form.Button(OutputButton(Output)));
    } else if (Output == "sim" || Output == "gl") {
        Choose3D(Form, Output == "sim" ? 0 : 1);
        if (!Form.ButtonDown(TMainButton::Output3D))
            Click(Form.Button(TMainButton::Output3D));
    }
    // Lets the clicks take effect before the check below.
    QCoreApplication::processEvents();
    if (Output != "none" && !Form.ButtonDown(OutputButton(Output)))
        std::fprintf(stderr, "  [bench] the %s output did not go down\n", Output.c_str());
}

} // namespace orv::bench
