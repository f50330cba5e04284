#pragma once
// The window of the macro variables: three pages of edit fields (#1 to #33,
// #100 to #149, #500 to #531) over the variable store, which holds the only
// copy of the values. A comma typed is the decimal point; "OK" refuses a
// field that is no number, naming it, else saves #500 to #531 and hides the
// window.

#include <QWidget>

#include <functional>
#include <map>

class QLineEdit;
class QPushButton;
class QTabWidget;

namespace orv {

class TMacroVars;
struct TNumberField;

class TMacroVarsForm : public QWidget {
    Q_OBJECT
public:
    // Takes over the store's OnChange while the window exists.
    explicit TMacroVarsForm(TMacroVars &Store, QWidget *Parent = nullptr);
    ~TMacroVarsForm() override;

    QLineEdit *Field(int Number) const; // null for a number that is no variable
    QTabWidget *Pages() const { return FPages; }
    QPushButton *OKButton() const { return FOK; }

    // Asked before a typed value reaches the store; true when it is refused
    // (the owner has said why): the field shows the store's value again.
    std::function<bool()> EditRefused;

private:
    QWidget *MakePage(int First, int Last);
    static TNumberField FieldOf(int Number);
    void FieldEdited(int Number, const QString &Text);
    void StoreChanged(int Number);
    void OKClick();

    TMacroVars &FStore;
    QTabWidget *FPages = nullptr;
    QPushButton *FOK = nullptr;
    std::map<int, QLineEdit *> FFields;
    int FTyping = -1; // the variable whose field is being typed into
};

} // namespace orv
