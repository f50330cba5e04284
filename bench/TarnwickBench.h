#pragma once
// What the benches that drive Tarnwick's real main window share: the
// answers for a run nobody watches, a copy of data/ of the bench's own, and
// the operator's hand on the menus and the output buttons.

#include "platform/ui/QtMessageService.h"
#include "shell/ui/main_form3_2.h"

#include <filesystem>
#include <optional>
#include <string>

class QAction;
class QMenuBar;
class QString;
class QWidget;

namespace orv::bench {

// The large-file question keeps the colouring on (the slow case), a save
// dialog writes into the bench's folder, File > Open takes Program, every
// other box its default.
class TBenchMessages : public TQtMessageService {
public:
    int Show(const TMessageRequest &Request) override;
    std::optional<std::string> ChooseFile(const TFileRequest &Request) override;
    std::string Folder, Program;
};

// A copy of DataDir in a temporary folder "<Name>_<pid>" of the bench's
// own, made the current folder and Tarnwick's program folder, as the
// program finds its files installed.
std::filesystem::path MakeBenchFolder(const std::string &Name, const std::string &DataDir);
// Messages answers every box and file dialog of the run, writing into Folder.
void InstallBenchMessages(TBenchMessages &Messages, const std::string &Folder);

QAction *MenuItem(QMenuBar *Bar, const QString &Title, const QString &Item);
// A click at the middle of W, through its window as the operator's.
void Click(QWidget *W);
// The output button of Output: "2d", "compiled", "post"; "sim" and "gl"
// share the 3D button.
TMainButton OutputButton(const std::string &Output);
// Only the output measured is down ("none": the outputs are let be); the
// 3D button's choice is made first for "sim" and "gl".
void PressOutput(TMainForm &Form, const std::string &Output);

} // namespace orv::bench
