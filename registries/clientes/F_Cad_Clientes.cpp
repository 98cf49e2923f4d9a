/*
 * The customer edit form. It builds on TFCad_Firma's contact fields and adds a representative
 * lookup whose buttons insert or alter a representative in its own form. Through
 * fiscal::cria_paginas it also gets an NF-e page, bound to columns only where the database has
 * NF-e data. Choosing or inserting a representative copies its commission into the customer's.
 * Closing the form always reopens the customer lookup list.
 */
#include "registries/clientes/F_Cad_Clientes.h"

#include "db/Dm_Conexao.h"
#include "db/Upgrade.h"
#include "patterns/Cadastro_Rapido.h"
#include "platform/fb/Fb.h"
#include "platform/grid/LookupBox.h"
#include "platform/ui/DocNumberEdit.h"
#include "platform/ui/FormGrid.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/NumberEdit.h"
#include "registries/Fiscal.h"
#include "registries/clientes/Dm_Clientes.h"
#include "registries/representantes/Dm_Representantes.h"
#include "registries/representantes/F_Cad_Representantes.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QToolButton>

using registro::campo;

TFCad_Clientes::TFCad_Clientes(QWidget* parent)
    : TFCad_Firma(parent,
                  {"Cadastro de Clientes", " Dados do Cliente ", "Você deve informar o nome do cliente.",
                   "Cliente cadastrado com sucesso."},
                  {&DmClientes->Qy_ins, &DmClientes->Qy_up, "cod_cliente"}, {.deleteClearsLookups = true})
{
    setObjectName("FCad_Clientes");
    QWidget* g = GrDados;
    // Runs before the lines below that use EdCNPJ and the other contact fields.
    cria_contato();
    // A customer may be a person: the number is read as a CPF or a CNPJ by its digits.
    EdCNPJ->setMode(core::DocMode::Auto);

    EdRepresentante = campo<ui::LookupBox>(g, "EdRepresentante");
    EdRepresentante->setSource(&DmRepresentantes->Qy_representantes, "COD_REPRESENTANTE", "NOME");
    EdRepresentante->setDropDownRows(8);
    // A representative inserted or altered on the spot, in its own form.
    BtNovo_Repres = campo<QToolButton>(g, "BtNovo_Repres");
    BtNovo_Repres->setToolTip("Inserir Representante");
    BtNovo_Repres->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    BtAltera_Repres = campo<QToolButton>(g, "BtAltera_Repres");
    BtAltera_Repres->setToolTip("Alterar Representante");
    BtAltera_Repres->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    // The buttons are skipped by Tab, so focus moves from the lookup straight to the commission.
    for (QToolButton* b : {BtNovo_Repres, BtAltera_Repres})
        b->setFocusPolicy(Qt::NoFocus);
    EdComissao_Representante = campo<ui::NumberEdit>(g, "EdComissao_Representante");
    EdComissao_Representante->setDecimals(2);

    auto* repres = new QHBoxLayout;
    repres->setSpacing(2);
    repres->addWidget(EdRepresentante, 1);
    repres->addWidget(BtNovo_Repres);
    repres->addWidget(BtAltera_Repres);

    // Commission uses NuloEmBranco. Representative is bound as a plain field.
    campos.acrescenta({{"COD_REPRESENTANTE", EdRepresentante},
                       {"COMISSAO_REPRESENTANTE", EdComissao_Representante, campos::Regra::NuloEmBranco}});

    const bool comNfe = db::temNfe(DmConexao->Db);
    const fiscal::Paginas paginas = fiscal::cria_paginas(GrDados, "Dados Gerais", {"NF-e"}, comNfe);
    // The only NF-e page, so index 0 is its inner fields widget.
    QWidget* nfe = paginas.nfe[0];
    EdNumero = registro::maiusculas(nfe, "EdNumero", 60);
    EdComplemento = registro::maiusculas(nfe, "EdComplemento", 60);
    EdMunicipio = campo<ui::LookupBox>(nfe, "EdMunicipio");
    EdMunicipio->setToolTip("Os municípios do estado informado em \"UF:\"");
    // Without NF-e the fields below still exist and are laid out, but their page is hidden, they
    // are not bound, and no lookup query is opened.
    if (comNfe) {
        // Owned by EdMunicipio, so no pointer is kept. It reads the state from EdEstado and writes
        // the chosen name into EdCidade.
        new fiscal::Municipio(*DmConexao, EdMunicipio, EdEstado, EdCidade);
        campos.acrescenta({{"NUMERO", EdNumero}, {"COMPLEMENTO", EdComplemento}, {"COD_MUNICIPIO", EdMunicipio}});
    }
    const ui::FormGrid grade_nfe(nfe, {{{"Número:", EdNumero, 2}, {"Complemento:", EdComplemento, 3}},
                                       {{"Município:", EdMunicipio, 5}}});

    const ui::FormGrid grade(paginas.principal, {{{"Nome:", EdNome, 5}},
                                       {{"Repres.:", repres, 3}, {"Comissão (%):", EdComissao_Representante}},
                                       {{"Resposável:", EdResponsavel, 5}},
                                       {{"Endereço:", EdEndereco, 5}},
                                       {{"CEP:", EdCEP}, {"Bairro:", EdBairro, 3}},
                                       {{"Cidade:", EdCidade, 3}, {"UF:", EdEstado}},
                                       {{"CNPJ/CPF:", EdCNPJ, 2}, {"Insc. Estadual:", EdInsc_Estadual, 2}},
                                       {{"Telefone 1:", EdFone1}, {"Telefone 2:", EdFone2}, {"Telefone 3:", EdFone3}},
                                       {{"E-mail:", EdEmail, 5}},
                                       {{"Obs:", EdObs, 5}}});
    resize(640, 440);
    // Tab order is the main page's fields followed by the NF-e page's fields.
    ordem_tab(grade.fields() + grade_nfe.fields());

    connect(EdRepresentante, &ui::LookupBox::chosen, this, &TFCad_Clientes::EdRepresentanteClick);
    connect(BtNovo_Repres, &QToolButton::clicked, this, &TFCad_Clientes::BtNovo_RepresClick);
    connect(BtAltera_Repres, &QToolButton::clicked, this, &TFCad_Clientes::BtAltera_RepresClick);
}

void TFCad_Clientes::padroes()
{
    TFCad_Firma::padroes();
    // Runs after the base defaults, so the commission starts blank rather than zero.
    EdComissao_Representante->setBlank();
}

// The representative's own commission becomes this customer's.
void TFCad_Clientes::EdRepresentanteClick()
{
    // Reads COMISSAO from the chosen representative's lookup row. A null value converts to 0.0.
    EdComissao_Representante->setValue(EdRepresentante->value("COMISSAO").toDouble());
}

void TFCad_Clientes::BtNovo_RepresClick()
{
    // The commission is copied only when the insertion reports success. Alteration below does not
    // copy it again.
    if (registro::insercao_rapida(*TFCad_Representantes::instancia(), *EdRepresentante))
        EdRepresentanteClick();
}

void TFCad_Clientes::BtAltera_RepresClick()
{
    registro::alteracao_rapida(*TFCad_Representantes::instancia(), *EdRepresentante, DmRepresentantes->Qy_get_dados,
                               "NOME");
}

bool TFCad_Clientes::nome_permitido()
{
    return nome_livre(EdNome, DmClientes->Qy_existe);
}

void TFCad_Clientes::FormClose()
{
    // Runs on every close, whether or not anything was saved.
    DmClientes->abre_lookups();
}
