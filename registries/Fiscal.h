#pragma once
// What the registry forms share for the NF-e data: the pages that hold it beside the
// form's own fields, the municipality lookup, and the code lists of its choices.
#include "platform/fb/Fb.h"

#include <QObject>
#include <QStringList>

#include <initializer_list>

class QComboBox;
class QLineEdit;
class QTabWidget;
class TDmConexao;
namespace ui {
class LookupBox;
}

namespace fiscal {

// The form's group of fields turned into pages: the first, titled `principal`, keeps the
// form's own fields (laid out on it as they were on the group); the others hold the
// NF-e data and show only where the database has it (`comNfe`). Without them the tab bar
// hides, and the form looks as it always did.
struct Paginas
{
    QTabWidget* abas = nullptr;
    QWidget* principal = nullptr;
    QList<QWidget*> nfe;
};
Paginas cria_paginas(QWidget* grupo, const QString& principal, const QStringList& nfe, bool comNfe);

// "code - description" lists for combo boxes bound with campos::Regra::Codigo.
extern const QStringList kCrt, kAmbiente, kOrigem, kPagamento, kPresenca;
QComboBox* combo_codigos(QWidget* parent, const char* nome, const QStringList& itens);

// A code field of a fixed number of digits, and the message when it holds something else.
struct Codigo
{
    QLineEdit* campo;
    int digitos;
    const char* mensagem;
};
// Each code blank or of all its digits; the first that is not is told at its field.
bool valida_codigos(std::initializer_list<Codigo> codigos);

// The municipality of a form: a lookup of IBGE's municipalities of the state typed in the
// form's UF field, read again as that changes; choosing one writes its name, in capitals,
// into the city field (when the form has one, up to that field's length).
class Municipio : public QObject
{
    Q_OBJECT
public:
    Municipio(TDmConexao& cx, ui::LookupBox* caixa, QLineEdit* uf, QLineEdit* cidade = nullptr);

    fb::Query Qy_municipios;
    // The chosen municipality's name as IBGE writes it; empty when none is chosen.
    QString nome() const;

private:
    void le_estado();
    ui::LookupBox* m_caixa;
    QLineEdit* m_uf;
    QLineEdit* m_cidade;
};

} // namespace fiscal
