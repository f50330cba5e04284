/*
 * Builds a small dialog with a 32 by 32 information icon from the current style and a one-line
 * version text beside it, above an OK button that accepts the dialog. Its title and texts go
 * through the translator under this dialog's own context name.
 */
#include "simcontrol/ui/VelmaroxAboutBox.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

namespace orv {

CVelmaroxAboutBox::CVelmaroxAboutBox(QWidget *Parent) : QDialog(Parent)
{
    setObjectName("CVelmaroxAboutBox");
    // The host's translator of Qt's texts gives them the host's language.
    const auto text = [](const char *Source) {
        return QCoreApplication::translate("CVelmaroxAboutBox", Source);
    };
    setWindowTitle(text("About VelmaroxOCX"));
    auto *layout = new QVBoxLayout(this);
    // The row is made without a parent; addLayout below gives it to the dialog's layout, which
    // then owns it.
    auto *row = new QHBoxLayout;
    auto *icon = new QLabel(this);
    icon->setObjectName("Icon");
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    row->addWidget(icon);
    row->addWidget(new QLabel(text("Velmarox OCX Control, Version 1.0"), this));
    layout->addLayout(row);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

} // namespace orv
