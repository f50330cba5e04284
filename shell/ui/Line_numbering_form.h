#pragma once
// The "Line Numbering" dialog: number string, start, increment, size (whole
// numbers, read by the operator's number rule) and the removal of numbers.

#include "shell/EditorCommands.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace orv {

class TLine_numbering : public QDialog {
    Q_OBJECT
public:
    explicit TLine_numbering(QWidget *Parent = nullptr);
    void Load(const TNumbering &Numbering);
    TNumbering Values() const;

    QLineEdit *TokenN;
    QLineEdit *startN;
    QLineEdit *incN;
    QLineEdit *SizeN;
    QCheckBox *removeN;
    QPushButton *OK;

private:
    // OK: start, increment and size read, or the first that is none named.
    void OKClick();
};

} // namespace orv
