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
    : TFrRegistro(
        parent, {.titulo = " Listagem de Clientes ",
                 .lista = &DmClientes->Qy_lista,
                 .contagem = &DmClientes->Qy_conta,
                 .chave = "COD_CLIENTE",
                 .campoNome = "NOME",
                 .colunas = {{.title = "Nome", .field = "NOME", .width = 360}, {.title = "Telefone", .field = "FONE1"}},
                 .dicaInserir = "Inserir Cliente",
                 .dicaAlterar = "Alterar Cliente",
                 .dicaExcluir = "Excluir Cliente",
                 // Only sales invoices hold a customer; orders do not.
                 .exclusao = {.verifica = &DmClientes->Qy_associacoes,
                              .emUso = "Não é possível excluir o cliente selecionado, pois há notas fiscais "
                                       "associadas ao mesmo.",
                              .pergunta = "Você realmente deseja excluir este cliente?",
                              .apaga = &DmClientes->Qy_del}})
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
