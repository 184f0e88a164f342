#pragma once
#include "backoffice/office/office.hpp"
#include "ground/ui/forms/prompt.hpp"

namespace backoffice {

/// What a prompt of a code and a name calls its filters and columns.
struct CodeAndNameLabels {
    QString codeFilter = "Código >=";
    QString nameFilter = "Nombre ::";
    QString codeHeading = "Código";
    QString nameHeading = "Descripción";
};

/// A selection prompt whose Agregar opens a form of the back office.
class Prompt : public forms::Prompt {
public:
    Prompt(Office& office, const QString& title, QString program, const db::Table& table);

    /// When that form is the one waiting beneath, Agregar goes back to it instead of opening a second. While no form of
    /// that name is registered, the prompt adds nothing.
    void addsThrough(const QString& form, const Value& argument = {}, const QString& tip = "Ingresar Datos");

    /// The filters and columns of a table that is just a code and a name.
    template <class Code>
    void codeAndName(const Code& code, const db::Text& name, const CodeAndNameLabels& labels = {}) {
        from(labels.codeFilter, code);
        beginning(labels.nameFilter, name);
        column(labels.codeHeading, code);
        column(labels.nameHeading, name).upperCase();
    }

private:
    Office& office_;
};

} // namespace backoffice
