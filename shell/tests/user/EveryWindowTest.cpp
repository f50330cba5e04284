// Every window of Tarnwick's main window, opened as its user opens it: it
// shows, fits inside the MDI area, is not below its minimum size, shows all
// its buttons inside it, and goes again the user's way; in a main window of
// the seat's size and in the 1024 x 768 and 800 x 600 of smaller screens.
#include "shell/tests/user/TarnwickUser.h"

#include <QSize>
#include <QWidget>

#include <string>
#include <tuple>

namespace orv::test {
namespace {

class EveryWindow : public TarnwickUser,
                    public ::testing::WithParamInterface<std::tuple<TUserWindow, QSize>> {};

TEST_P(EveryWindow, ShowsFitsAndCloses)
{
    const auto &[window, size] = GetParam();
    if (window.NeedsOpenGL && !OpenGLAvailable())
        GTEST_SKIP() << "needs OpenGL: run under scripts/with-xvfb.sh";
    if (window.Prepare)
        window.Prepare(*this);
    Start({"programs/demo.fnc"}, size);
    bool visited = false;
    window.Visit(*this, [&](QWidget &Shown) {
        visited = true;
        ExpectWindowFits(&Shown);
    });
    EXPECT_TRUE(visited) << window.Name << " was not reached";
}

std::string TestName(const ::testing::TestParamInfo<std::tuple<TUserWindow, QSize>> &Info)
{
    std::string name;
    for (char c : std::get<0>(Info.param).Name)
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
    const QSize size = std::get<1>(Info.param);
    return name + "At" + std::to_string(size.width()) + "x" + std::to_string(size.height());
}

INSTANTIATE_TEST_SUITE_P(Tarnwick, EveryWindow,
                         ::testing::Combine(::testing::ValuesIn(UserWindows()),
                                            ::testing::Values(QSize(1280, 1000), QSize(1024, 768),
                                                              QSize(800, 600))),
                         TestName);

} // namespace
} // namespace orv::test
