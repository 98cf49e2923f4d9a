#include "registries/transportadoras/F_Cad_Transportadoras.h"

#include "platform/fb/Fb.h"
#include "platform/ui/DocNumberEdit.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/TextCase.h"
#include "registries/transportadoras/Dm_Transportadoras.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>

TFCad_Transportadoras::TFCad_Transportadoras(QWidget* parent)
    : TFCad_Firma(parent, {"Cadastro de Transportadoras", " Dados da Transportadora ",
                           "Você deve informar o nome da transportadora.", "Transportadora cadastrada com sucesso."})
{
    setObjectName("FCad_Transportadoras");
    QWidget* g = GrDados;
    EdFone = fone("EdFone");
    // Three characters and four digits, stored with the hyphen ("ABC-1234").
    EdPlaca = registro::campo<ui::MaskEdit>(g, "EdPlaca");
    EdPlaca->setEditMask("ccc-9999;1; ");
    ui::setUpper(EdPlaca);
    EdEstado_Placa = registro::maiusculas(g, "EdEstado_Placa", 2);
    EdEstado_Placa->setMaximumWidth(50);

    dispoe({{{"Nome:", EdNome, 5}},
            {{"Endereço:", EdEndereco, 5}},
            {{"CEP:", EdCEP}, {"Bairro:", EdBairro, 3}},
            {{"Cidade:", EdCidade, 3}, {"UF:", EdEstado}},
            {{"CNPJ:", EdCNPJ, 2}, {"Insc. Estadual:", EdInsc_Estadual, 2}},
            {{"Telefone:", EdFone}, {"Placa:", EdPlaca}, {"Estado Placa:", EdEstado_Placa}},
            {{"E-mail:", EdEmail, 5}},
            {{"Obs:", EdObs, 5}}});
    resize(640, 400);
    ordem_tab({EdNome, EdEndereco, EdCEP, EdBairro, EdCidade, EdEstado, EdCNPJ, EdInsc_Estadual, EdFone, EdPlaca,
               EdEstado_Placa, EdEmail, EdObs});
}

void TFCad_Transportadoras::carrega(fb::Query& r)
{
    carrega_firma(r);
    EdFone->setMaskedText(r.asString("FONE"));
    EdPlaca->setMaskedText(r.asString("PLACA"));
    EdEstado_Placa->setText(r.asString("ESTADO_PLACA"));
}

bool TFCad_Transportadoras::nome_permitido()
{
    return nome_livre(EdNome, DmTransportadoras->Qy_existe);
}

fb::Query& TFCad_Transportadoras::escrita(bool insercao)
{
    fb::Query& q = insercao ? DmTransportadoras->Qy_ins : DmTransportadoras->Qy_up;
    preenche_firma(q);
    q.setText("FONE", EdFone->maskedText());
    q.setText("PLACA", EdPlaca->maskedText());
    q.setText("ESTADO_PLACA", EdEstado_Placa->text());
    if (!insercao)
        q.setInt("cod_transportadora", cod_registro);
    return q;
}

void TFCad_Transportadoras::FormClose()
{
    DmTransportadoras->abre_lookups();
}
