#include "registries/clientes/Fr_Clientes.h"

#include "platform/ui/DocNumberEdit.h"
#include "platform/ui/TextCase.h"
#include "registries/clientes/Dm_Clientes.h"
#include "registries/clientes/F_Cad_Clientes.h"

#include <QLineEdit>

namespace {
// What the CNPJ search field holds, trimmed, when nothing is typed in it.
const QString kCnpjVazio = QStringLiteral(".   .   /    -");
} // namespace

TFrClientes::TFrClientes(QWidget* parent)
    : TFrRegistro(parent, {" Listagem de Clientes ",
                           &DmClientes->Qy_lista,
                           "COD_CLIENTE",
                           "NOME",
                           {{"Nome", "NOME", {}, Qt::AlignLeft | Qt::AlignVCenter, {}, 360},
                            {"Telefone", "FONE1"}},
                           "Inserir Cliente",
                           "Alterar Cliente",
                           "Excluir Cliente"})
{
    EdNome = adiciona_pesquisa_nome();
    EdCNPJ = new ui::DocNumberEdit(this);
    EdCNPJ->setObjectName("EdCNPJ");
    EdCNPJ->setMode(core::DocMode::Cnpj);
    adiciona_pesquisa("CNPJ:", EdCNPJ);
    EdCidade = new QLineEdit(this);
    EdCidade->setObjectName("EdCidade");
    ui::setUpper(EdCidade, 30);
    adiciona_pesquisa("Cidade:", EdCidade);
}

void TFrClientes::monta_filtro(TFiltro& filtro)
{
    QString cnpj = EdCNPJ->docText().trimmed();
    if (cnpj != kCnpjVazio) {
        // What was typed, with its punctuation, without the untyped rest of the mask:
        // the first characters of a number (digits, or letters too) find it.
        while (!cnpj.isEmpty() && !cnpj.back().isLetterOrNumber())
            cnpj.chop(1);
        if (!cnpj.isEmpty())
            filtro.contem("cnpj", cnpj);
    }
    if (!EdCidade->text().trimmed().isEmpty())
        filtro.contem("cidade", EdCidade->text());
}

TFCad_Registro* TFrClientes::formulario()
{
    return TFCad_Clientes::instancia();
}

void TFrClientes::exclui(int chave)
{
    // Only sales invoices hold a customer; orders do not.
    exclui_registro(chave, &DmClientes->Qy_associacoes,
                    "Não é possível excluir o cliente selecionado, pois há notas fiscais associadas ao mesmo.",
                    "Você realmente deseja excluir este cliente?", DmClientes->Qy_del);
}
