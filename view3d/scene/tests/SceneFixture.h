#pragma once
// A scene drawn through a buffer on a fake context with the recording
// OpenGL fake: a camera at (0, 0, 10) looking down -Z, a 200 x 100 view,
// and a count of the buffer's change signals; and one object's geometry
// recorded on its own.

#include "view3d/scene/GLRecorder.h"
#include "view3d/scene/GLWorld.h"
#include "view3d/scene/tests/FakeContext.h"

#include <map>
#include <vector>

namespace orv {

struct TSceneFixture {
    TGLRecorder Gl;
    TFakeContextClass Contexts;
    TGLWorld Scene;
    TGLBaseSceneObject Viewer; // the owner the buffer's events need
    TGLWorldBuffer Buffer{&Viewer};
    TGLCamera *Camera;
    int Signals = 0;
    TSceneFixture()
    {
        Camera = Scene.Cameras().NewChild<TGLCamera>();
        Camera->SetPosition({0, 0, 10, 1});
        Camera->SetDirection({0, 0, -1, 0});
        Buffer.SetCamera(Camera);
        Buffer.Resize(200, 100);
        Buffer.OnChange = [this](TObject *) { ++Signals; };
        Buffer.CreateBufferContext(nullptr);
        Buffer.Render(); // registers the buffer
        Signals = 0;
        Gl.Clear();
    }
};

// Clears the record, then compiles Object's geometry into it.
inline void Compile(TGLBaseSceneObject &Object, TGLRecorder &Gl)
{
    Gl.Clear();
    TRenderContextInfo rci;
    Object.CompileGeometry(rci);
}

// What the display lists compiled so far draw when called: each list's
// calls with the lists it calls put in their places. Lists holds what every
// glNewList .. glEndList of the records taken compiled, the latest of each
// name, so a frame that calls lists compiled in an earlier frame is seen
// whole.
struct TListReplay {
    std::map<double, std::vector<TGLCall>> Lists;
    void Take(const TGLRecorder &Gl)
    {
        std::vector<TGLCall> *into = nullptr;
        for (const TGLCall &c : Gl.Calls) {
            if (c.Name == "glNewList") {
                into = &Lists[c.Args[0]];
                into->clear();
            } else if (c.Name == "glEndList") {
                into = nullptr;
            } else if (into) {
                into->push_back(c);
            }
        }
    }
    void Expand(double List, std::vector<TGLCall> &Out) const
    {
        for (const TGLCall &c : Lists.at(List)) {
            if (c.Name == "glCallList")
                Expand(c.Args[0], Out);
            else
                Out.push_back(c);
        }
    }
    // One frame of F's buffer: what the lists it called drew (not the
    // calls that compiled them, nor what a list compiled calls).
    std::vector<TGLCall> Frame(TSceneFixture &F)
    {
        F.Gl.Clear();
        F.Buffer.Render();
        Take(F.Gl);
        std::vector<TGLCall> drawn;
        bool compiling = false;
        for (const TGLCall &c : F.Gl.Calls) {
            if (c.Name == "glNewList" || c.Name == "glEndList")
                compiling = c.Name == "glNewList";
            else if (!compiling && c.Name == "glCallList" && Lists.count(c.Args[0]))
                Expand(c.Args[0], drawn);
        }
        return drawn;
    }
};

// Whether A and B are the same calls with the same arguments.
inline bool SameCalls(const std::vector<TGLCall> &A, const std::vector<TGLCall> &B)
{
    if (A.size() != B.size())
        return false;
    for (size_t i = 0; i < A.size(); ++i)
        if (A[i].Name != B[i].Name || A[i].Args != B[i].Args)
            return false;
    return true;
}

} // namespace orv
