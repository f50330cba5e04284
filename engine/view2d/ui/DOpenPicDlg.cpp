/*
 * Shows a non-native single-file open dialog with an extra pane holding a caption, a preview
 * button and a picture box. When the current file changes, SelectionChanged loads that file's
 * companion picture into FPicture. The picture box holds FPicture by reference, so storing a new
 * image and calling update() is enough to redraw it. The caption shows the picture's size or
 * "Picture:". The button is enabled only while a picture is loaded and opens a modal window from
 * MakePreviewWindow. ChooseProgramWithPicture sets the dialog up from a request and returns the
 * chosen path.
 */
#include "engine/view2d/ui/DOpenPicDlg.h"

#include "engine/core/Mess.h"
#include "engine/view2d/PicturePreview.h"
#include "localise/ui/LxQtDialogs.h"
#include "platform/MessageService.h"

#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace orv {

namespace {

QString Tr(const char *Text)
{
    return QString::fromStdString(Mess().Translate(Text));
}

} // namespace

// Draws the picture centred, or scaled to fit from the top-left corner.
class TDOpenPictureDialog::TPaintBox : public QFrame {
public:
    explicit TPaintBox(const QImage &Picture) : P(Picture)
    {
        setObjectName("PaintBox");
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setMinimumSize(150, 150);
    }
    // What the box shows in words: "(None)" without a picture.
    QString Text() const { return P.isNull() ? Tr("(None)") : QString(); }

protected:
    void paintEvent(QPaintEvent *Event) override
    {
        QFrame::paintEvent(Event);
        QPainter Painter(this);
        const QRect Box = contentsRect();
        if (P.isNull()) {
            Painter.drawText(Box, Qt::AlignCenter, Text());
            return;
        }
        // PreviewRect works in coordinates relative to the contents box. The result is therefore
        // shifted by the box's top-left corner, and its width and height are taken as Right-Left
        // and Bottom-Top.
        const TPixelRect R = PreviewRect(P.width(), P.height(), Box.width(), Box.height());
        Painter.drawImage(QRect(Box.left() + R.Left, Box.top() + R.Top, R.Right - R.Left,
                                R.Bottom - R.Top),
                          P);
    }

private:
    // Bound to the dialog's FPicture by the constructor, so each repaint draws whatever image the
    // dialog last stored.
    const QImage &P;
};

TDOpenPictureDialog::TDOpenPictureDialog(QWidget *Parent) : QFileDialog(Parent)
{
    // The Qt-drawn dialog is needed for layout() to be the grid that the picture pane is added to
    // below.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setFileMode(QFileDialog::ExistingFile);
    // The files as a list, the way the open dialog shows them first.
    setViewMode(QFileDialog::List);
    auto *Pane = new QWidget;
    Pane->setObjectName("PicturePanel");
    auto *Column = new QVBoxLayout(Pane);
    Column->setContentsMargins(6, 6, 6, 6);
    FPictureLabel = new QLabel(Tr("Picture:"));
    FPictureLabel->setObjectName("PictureLabel");
    FPreviewButton = new QToolButton;
    FPreviewButton->setObjectName("PreviewButton");
    FPreviewButton->setText("...");
    FPreviewButton->setToolTip(Tr("Preview"));
    FPreviewButton->setEnabled(false);
    FPaintBox = new TPaintBox(FPicture);
    Column->addWidget(FPictureLabel);
    Column->addWidget(FPreviewButton, 0, Qt::AlignRight);
    Column->addWidget(FPaintBox, 1);
    // The pane goes into a new column after the existing ones and spans every row. If the layout
    // is not a grid, the pane is never shown.
    if (auto *Grid = qobject_cast<QGridLayout *>(layout()))
        Grid->addWidget(Pane, 0, Grid->columnCount(), Grid->rowCount(), 1);
    connect(this, &QFileDialog::currentChanged, this, &TDOpenPictureDialog::SelectionChanged);
    connect(FPreviewButton, &QToolButton::clicked, this, &TDOpenPictureDialog::ShowPreview);
}

void TDOpenPictureDialog::SelectionChanged(const QString &FileName)
{
    const std::string Name = FileName.toStdString();
    const std::string Companion = CompanionPicture(Name);
    QImage Loaded;
    // With no companion name, or when the BMP load fails, Loaded stays null. The previous picture
    // is then cleared rather than kept.
    if (!Companion.empty())
        Loaded.load(QString::fromStdString(Companion), "BMP");
    FPicture = Loaded;
    if (FPicture.isNull()) {
        FPictureLabel->setText(Tr("Picture:"));
        FPreviewButton->setEnabled(false);
    }
    else {
        FPictureLabel->setText(
            QString::fromStdString(PictureSizeText(FPicture.width(), FPicture.height())));
        FPreviewButton->setEnabled(true);
    }
    FPaintBox->update();
}

QString TDOpenPictureDialog::PictureLabelText() const
{
    return FPictureLabel->text();
}

QString TDOpenPictureDialog::PaintBoxText() const
{
    return FPaintBox->Text();
}

bool TDOpenPictureDialog::PreviewEnabled() const
{
    return FPreviewButton->isEnabled();
}

std::unique_ptr<QDialog> TDOpenPictureDialog::MakePreviewWindow() const
{
    // Created without a parent and owned by the returned pointer.
    auto Window = std::make_unique<QDialog>(nullptr, Qt::Tool);
    Window->setObjectName("PreviewForm");
    Window->setWindowTitle(Tr("Preview"));
    auto *Layout = new QVBoxLayout(Window.get());
    Layout->setContentsMargins(5, 5, 5, 5);
    auto *Image = new QLabel;
    Image->setPixmap(QPixmap::fromImage(FPicture));
    Image->setScaledContents(true);
    Layout->addWidget(Image);
    // The 10 extra pixels cover the 5-pixel margins on each side, so a 200x100 picture gives a
    // 210x110 window. A null picture has width 0 and leaves the default size.
    if (FPicture.width() > 0)
        Window->resize(FPicture.width() + 10, FPicture.height() + 10);
    return Window;
}

void TDOpenPictureDialog::ShowPreview()
{
    if (FPicture.isNull())
        return;
    // The temporary window is destroyed only after exec() returns, at the end of the statement.
    MakePreviewWindow()->exec();
}

std::optional<std::string> ChooseProgramWithPicture(QWidget *Parent, const TFileRequest &Request)
{
    TDOpenPictureDialog Dialog(Parent);
    TranslateFileDialog(Dialog, Request.Title);
    Dialog.setNameFilters(FileDialogFilters(Request.Filter));
    if (!Request.InitialDir.empty())
        Dialog.setDirectory(QString::fromStdString(Request.InitialDir));
    if (!Request.FileName.empty())
        Dialog.selectFile(QString::fromStdString(Request.FileName));
    // Cancelling or ending with no selected file yields nullopt.
    if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return Dialog.selectedFiles().first().toStdString();
}

} // namespace orv
