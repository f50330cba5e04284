/*
 * Builds a placeholder property dialog titled "General" with one label and an OK button that
 * accepts it, its texts translated under this dialog's own context name.
 */
#include "simcontrol/ui/VelmaroxPropPage.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace orv {

CVelmaroxOCXPropPage::CVelmaroxOCXPropPage(QWidget *Parent) : QDialog(Parent)
{
    setObjectName("CVelmaroxOCXPropPage");
    // The host's translator of Qt's texts gives them the host's language.
    const auto text = [](const char *Source) {
        return QCoreApplication::translate("CVelmaroxOCXPropPage", Source);
    };
    setWindowTitle(text("General"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(text("Properties Page..."), this));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    // Accepting is the only way out besides closing the window, since the box has no Cancel
    // button.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

} // namespace orv
