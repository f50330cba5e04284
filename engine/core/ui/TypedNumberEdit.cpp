/*
 * Wraps ReadTypedNumber for a window's OK. On refusal it shows the reason in an error box titled
 * with the translated Title, then focuses the edit and selects its text.
 */
#include "engine/core/ui/TypedNumberEdit.h"

#include "engine/core/Mess.h"
#include "engine/core/TypedNumber.h"
#include "platform/MessageService.h"

#include <QLineEdit>

namespace orv {

bool ReadTypedEdit(QLineEdit &Edit, const TNumberField &Field, const std::string &Title,
                   double &Value)
{
    std::string why;
    if (ReadTypedNumber(Field, Edit.text().toStdString(), Value, why))
        return true;
    MessageDlg(Mess().Translate(Title), why, mtError, mbOK);
    Edit.setFocus();
    Edit.selectAll();
    return false;
}

} // namespace orv
