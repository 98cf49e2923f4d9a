/*
 * The carrier form builds on TFCad_Firma, passing its texts and its insert and update statements
 * keyed by cod_transportadora. It adds a phone field, a plate and the plate's state. campos pairs
 * each of these with its column, so the base writes them along with its own fields. A FormGrid
 * lays out all the fields, and their order becomes the tab order. The name check and closing are
 * handled by DmTransportadoras.
 */
#include "registries/transportadoras/F_Cad_Transportadoras.h"

#include "platform/fb/Fb.h"
#include "platform/ui/DocNumberEdit.h"
#include "platform/ui/FormGrid.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/TextCase.h"
#include "registries/transportadoras/Dm_Transportadoras.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>

TFCad_Transportadoras::TFCad_Transportadoras(QWidget* parent)
    : TFCad_Firma(parent,
                  {"Cadastro de Transportadoras", " Dados da Transportadora ",
                   "Você deve informar o nome da transportadora.", "Transportadora cadastrada com sucesso."},
                  {&DmTransportadoras->Qy_ins, &DmTransportadoras->Qy_up, "cod_transportadora"})
{
    setObjectName("FCad_Transportadoras");
    QWidget* g = GrDados;
    // The phone field comes from the base's helper.
    EdFone = fone("EdFone");
    // Three characters and four digits, stored with the hyphen ("ABC-1234").
    EdPlaca = registro::campo<ui::MaskEdit>(g, "EdPlaca");
    EdPlaca->setEditMask("ccc-9999;1; ");
    // Plate letters are forced to upper case after the mask is set.
    ui::setUpper(EdPlaca);
    // Two upper-case characters, for a state code.
    EdEstado_Placa = registro::maiusculas(g, "EdEstado_Placa", 2);
    EdEstado_Placa->setMaximumWidth(50);

    // Each pair names the column that the widget's value is written to and read from.
    campos.acrescenta({{"FONE", EdFone}, {"PLACA", EdPlaca}, {"ESTADO_PLACA", EdEstado_Placa}});

    // Each row lists label, widget and span; for example, Nome spans 5 columns, while CEP takes
    // one and Bairro three.
    const ui::FormGrid grade(GrDados, {{{"Nome:", EdNome, 5}},
                                       {{"Endereço:", EdEndereco, 5}},
                                       {{"CEP:", EdCEP}, {"Bairro:", EdBairro, 3}},
                                       {{"Cidade:", EdCidade, 3}, {"UF:", EdEstado}},
                                       {{"CNPJ:", EdCNPJ, 2}, {"Insc. Estadual:", EdInsc_Estadual, 2}},
                                       {{"Telefone:", EdFone}, {"Placa:", EdPlaca}, {"Estado Placa:", EdEstado_Placa}},
                                       {{"E-mail:", EdEmail, 5}},
                                       {{"Obs:", EdObs, 5}}});
    resize(640, 400);
    // The grid's field order, row by row, becomes the tab order.
    ordem_tab(grade.fields());
}

bool TFCad_Transportadoras::nome_permitido()
{
    // Refuses a name that another carrier already uses.
    return nome_livre(EdNome, DmTransportadoras->Qy_existe);
}

void TFCad_Transportadoras::FormClose()
{
    // Reopens the carriers' lookup so that other forms see the change.
    DmTransportadoras->abre_lookups();
}
