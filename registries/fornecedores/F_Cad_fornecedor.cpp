/*
 * Supplier registration form. It lays out the shared firm fields row by row, then loads and fills
 * records through the firm helpers. Before writing, it refuses a new supplier whose name already
 * exists, and it writes with FORNECEDORES's insert or update query. Every close reopens the
 * supplier lookup so that other screens show the change.
 */
#include "registries/fornecedores/F_Cad_fornecedor.h"

#include "platform/fb/Fb.h"
#include "platform/ui/DocNumberEdit.h"
#include "platform/ui/MaskEdit.h"
#include "registries/fornecedores/Dm_Fornecedores.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>

TFCad_fornecedor::TFCad_fornecedor(QWidget* parent)
    : TFCad_Firma(parent,
                  {"Cadastro de Fornecedores", " Dados do Fornecedor", "Você deve informar o nome do fornecedor.",
                   "Fornecedor cadastrado com sucesso."},
                  {.deleteClearsLookups = true})
{
    setObjectName("FCad_fornecedor");
    cria_contato();

    dispoe({{{"Nome:", EdNome, 5}},
            {{"Resposável:", EdResponsavel, 5}},
            {{"Endereço:", EdEndereco, 5}},
            {{"CEP:", EdCEP}, {"Bairro:", EdBairro, 3}},
            {{"Cidade:", EdCidade, 3}, {"UF:", EdEstado}},
            {{"CNPJ:", EdCNPJ, 2}, {"Insc. Estadual:", EdInsc_Estadual, 2}},
            {{"Telefone 1:", EdFone1}, {"Telefone 2:", EdFone2}, {"Telefone 3:", EdFone3}},
            {{"E-mail:", EdEmail, 5}},
            {{"Obs:", EdObs, 5}}});
    resize(640, 420);
    ordem_tab({EdNome, EdResponsavel, EdEndereco, EdCEP, EdBairro, EdCidade, EdEstado, EdCNPJ, EdInsc_Estadual,
               EdFone1, EdFone2, EdFone3, EdEmail, EdObs});
}

void TFCad_fornecedor::carrega(fb::Query& r)
{
    carrega_firma(r);
}

// Only a new supplier is checked: an altered one may take another supplier's name.
bool TFCad_fornecedor::nome_permitido()
{
    if (!insercao())
        return true;
    fb::Query& existe = dmfornecedores->Qy_existe;
    existe.setText("nome", EdNome->text());
    // When the lookup itself fails, registro::encontra gives no value, so value_or(false) shows no
    // duplicate message.
    const std::optional<bool> repetido = registro::encontra(this, existe);
    if (repetido.value_or(false))
        registro::falha(EdNome, "O nome informado já está cadastrado.");
    // The result is true only for a definite "not found": an empty optional compared with false is
    // false, so a failed lookup also refuses the name.
    return repetido == false;
}

fb::Query& TFCad_fornecedor::escrita(bool insercao)
{
    fb::Query& q = insercao ? dmfornecedores->Qy_ins : dmfornecedores->Qy_up;
    preenche_firma(q);
    // Only the update names its row; the insertion gets its key back through the statement's
    // returning clause.
    if (!insercao)
        q.setInt("cod_fornecedor", cod_registro);
    return q;
}

void TFCad_fornecedor::FormClose()
{
    // The lookup is reopened on every close, whether or not anything was written.
    dmfornecedores->abre_lookups();
}
