#include "engine/simlink/ui/RapidFeed.h"

#include "engine/core/TypedNumber.h"
#include "localise/ui/LxQtTranslator.h"
#include "platform/MessageService.h"
#include "platform/NumberText.h"
#include "platform/PatternText.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace orv {

TRapidFeed::TRapidFeed(double Threshold, QWidget *Parent) : QDialog(Parent), FThreshold(Threshold)
{
    setWindowTitle("Display Rapid Feeds");
    auto *layout = new QVBoxLayout(this);
    RapidOnly = new QCheckBox("Rapid Feeds Only", this);
    layout->addWidget(RapidOnly);
    auto *row = new QFormLayout;
    AboveLabel = new QLabel("Above Feed Rate", this);
    Feed = new QLineEdit(this);
    row->addRow(AboveLabel, Feed);
    layout->addLayout(row);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    RapidOnly->setChecked(Threshold < 0);
    if (Threshold >= 0)
        Feed->setText(QString::fromStdString(FloatToStr(Threshold)));
    connect(RapidOnly, &QCheckBox::toggled, this, [this] { Follow(); });
    Follow();
    // English texts; the translator gives the window its language.
    AttachTranslator(this, "TRapidFeed");
}

void TRapidFeed::Follow()
{
    AboveLabel->setEnabled(!RapidOnly->isChecked());
    Feed->setEnabled(!RapidOnly->isChecked());
}

namespace {

// A feed in mm/min, 0 or more, read by the one number rule of the
// operator's fields ("900,5" is 900.5).
const TNumberField FeedField{"Above Feed Rate", false, 0};

bool ReadFeed(const QString &Text, double &Feed, std::string &Why)
{
    return ReadTypedNumber(FeedField, Text.toStdString(), Feed, Why);
}

} // namespace

double TRapidFeed::Threshold() const
{
    if (RapidOnly->isChecked())
        return -1;
    double feed = 0;
    std::string why;
    return ReadFeed(Feed->text(), feed, why) ? feed : FThreshold;
}

// A typo ("1OOO") taken as 0 would draw every feed as a rapid and be kept
// for later runs: it is refused, named, and the operator corrects it.
void TRapidFeed::accept()
{
    double feed = 0;
    std::string why;
    if (!RapidOnly->isChecked() && !ReadFeed(Feed->text(), feed, why)) {
        MessageDlg(windowTitle().toStdString(), why, mtError, mbOK);
        Feed->setFocus();
        Feed->selectAll();
        return;
    }
    QDialog::accept();
}

} // namespace orv
