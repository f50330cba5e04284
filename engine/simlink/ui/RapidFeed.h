#pragma once
// "Display Rapid Feeds": whether only rapid moves are drawn as rapids, or
// also feed moves at or above a feed rate.

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace orv {

class TRapidFeed : public QDialog {
public:
    // Opens ticked for a threshold below 0, else with it in the edit.
    TRapidFeed(double Threshold, QWidget *Parent = nullptr);
    // The threshold after OK: -1 when ticked, else the edit's number
    // (mm/min). OK with a feed that does not read as a number of 0 or more
    // names it in a box and keeps the dialog open, the old value with it.
    double Threshold() const;
    void accept() override;

    QCheckBox *RapidOnly;
    QLabel *AboveLabel;
    QLineEdit *Feed;

private:
    void Follow();

    double FThreshold; // the value the dialog opened with
};

} // namespace orv
