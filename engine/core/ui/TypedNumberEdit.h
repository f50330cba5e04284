#pragma once
// The one number rule (TypedNumber.h) at the OK of a window: the text of a
// field read as its value, or the refusal shown in a box naming the field
// and why, with the focus on that field and its text selected to be put
// right. The window then writes nothing.

#include <string>

class QLineEdit;

namespace orv {

struct TNumberField;

// Reads Edit's text as Field's value. False when it is none: the box,
// titled Title, has said why ("X: "120,5,1" is not a number").
bool ReadTypedEdit(QLineEdit &Edit, const TNumberField &Field, const std::string &Title,
                   double &Value);

} // namespace orv
