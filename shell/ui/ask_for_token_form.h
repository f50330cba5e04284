#pragma once
// The "Request" dialog: a description, a text field and, when a caller
// shows it, a whole-number field read by the operator's number rule (a
// letter or a fraction typed is refused by OK naming the field, never
// dropped into another number).

#include "shell/ui/EditorDialogs.h"

#include <QDialog>

class QLabel;
class QLineEdit;

namespace orv {

struct TNumberField;

class TGet_token_form : public QDialog {
    Q_OBJECT
public:
    explicit TGet_token_form(QWidget *Parent = nullptr);
    void Load(const TRequestValues &Values);
    void Store(TRequestValues &Values) const;

    QLabel *description;
    QLineEdit *Token;
    QLineEdit *number;

private:
    // The whole-number field, named by the description, within the limits.
    TNumberField NumberField() const;
    void OkClick();
    int FMinimum = 0, FMaximum = 0; // both 0: any number
};

} // namespace orv
