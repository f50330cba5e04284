// The OpenGL window in the user's language: its translator, kept apart
// from the scene's units (whose notify events are of another kind).
#include "view3d/milling/ui/GLWorld3D.h"

#include "localise/ui/LxQtTranslator.h"

namespace orv {

// The window's texts are its English ones; its translator gives them the
// language, and the viewing buttons take the width their captions need.
void TGLWorld3D::AttachLanguage()
{
    AttachTranslator(this, "TGLWorld3D")->Translator().OnAfterTranslate = [this](auto &) {
        FitViewingButtons();
    };
    FitViewingButtons();
}

} // namespace orv
