#include "sales/pedidos/Passagem.h"

#include "patterns/Campos.h"
#include "platform/fb/Fb.h"
#include "platform/grid/LookupBox.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/Msg.h"
#include "platform/ui/NumberEdit.h"
#include "sales/notas/Dm_Notas.h"
#include "sales/notas/F_Cad_Itens.h"
#include "sales/notas/F_Cad_Notas.h"
#include "sales/pedidos/Dm_Pedidos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QList>
#include <QPlainTextEdit>
#include <QSpinBox>

namespace pedidos {

namespace {

using campos::Regra;

// The order's header into the invoice's boxes, in the order a clerk would fill them: the
// company first (its next invoice number proposed), the customer before the commission,
// the carrier before the plate (the order's plate wins over the carrier's).
void preenche(TFCad_Notas& n, fb::Query& p)
{
    n.limpa_campos();
    campos::Tabela({{QStringLiteral("COD_EMPRESA"), n.edempresa}}).carrega(p);
    n.busca_num_nota();
    n.EdData_Emissao->setDate(QDate::currentDate());
    n.EdData_Saida->clear();
    campos::Tabela({{QStringLiteral("COD_NATUREZA"), n.EdCFOP},
                    {QStringLiteral("COD_NATUREZA"), n.EdNatureza},
                    {QStringLiteral("COD_CLIENTE"), n.EdCliente},
                    {QStringLiteral("TIPO_CLIENTE"), n.EdTipo_Cliente},
                    {QStringLiteral("COMISSAO_REPRESENTANTE"), n.EdComissao_Representante, Regra::NuloEmBranco},
                    {QStringLiteral("CASAS_DECIMAIS"), n.EdCasas_Decimais}})
        .carrega(p);
    n.Faturas->carrega(p); // an order has no "Pago": all clear
    campos::Tabela({{QStringLiteral("ICMS"), n.GrupoICMS->EdICMS},
                    {QStringLiteral("BASE_REDUZIDA_ICMS"), n.GrupoICMS->EdBase_Reduzida_ICMS},
                    {QStringLiteral("VALOR_FRETE"), n.EdValor_Frete},
                    {QStringLiteral("VALOR_SEGURO"), n.EdValor_Seguro},
                    {QStringLiteral("OUTRAS_DESPESAS"), n.EdOutras_Despesas},
                    {QStringLiteral("COD_TRANSPORTADORA"), n.EdTransportadora},
                    {QStringLiteral("PLACA"), n.EdPlaca},
                    {QStringLiteral("ESTADO_PLACA"), n.EdEstado}})
        .carrega(p);
    // An order keeps the payer's position plus one ("" 1, "Emitente" 2, "Destinatário" 3).
    const int posicao = p.isNull(QStringLiteral("FRETE")) ? -1 : p.asInt(QStringLiteral("FRETE")) - 1;
    n.EdFrete->setCurrentIndex(posicao >= 0 && posicao < n.EdFrete->count() ? posicao : -1);
    campos::Tabela({{QStringLiteral("QUANTIDADE"), n.EdQuantidade, Regra::Inteiro},
                    {QStringLiteral("ESPECIE"), n.EdEspecie},
                    {QStringLiteral("MARCA"), n.EdMarca},
                    {QStringLiteral("NUMERO"), n.EdNumero, Regra::Inteiro},
                    {QStringLiteral("PESO_BRUTO"), n.EdPeso_Bruto},
                    {QStringLiteral("PESO_LIQUIDO"), n.EdPeso_Liquido},
                    {QStringLiteral("DADOS_ADICIONAIS"), n.EdDados_Adicionais},
                    {QStringLiteral("ST"), n.GrupoST->CkSt},
                    {QStringLiteral("ICMS_ST"), n.GrupoST->EdICMS_ST},
                    {QStringLiteral("BASE_ICMS_ST"), n.GrupoST->EdBase_Calculo_ST}})
        .carrega(p);
    n.GrupoST->mostra_painel();
    n.GrupoICMS->procura();
    n.GrupoST->procura();
}

// The order's items as the invoice takes them (an invoice item has no OP).
QList<documento::Item> itens_do_pedido(int cod_pedido)
{
    fb::Query& q = DmPedidos->Qy_itens;
    q.close();
    q.setInt(QStringLiteral("cod_pedido"), cod_pedido);
    q.open();
    QList<documento::Item> itens;
    for (bool ok = q.first(); ok; ok = q.next()) {
        documento::Item i;
        i.cod_produto = q.asInt(QStringLiteral("COD_PRODUTO"));
        i.quantidade = q.asDouble(QStringLiteral("QUANTIDADE"));
        i.medida = q.asString(QStringLiteral("MEDIDA"));
        i.preco = q.asDouble(QStringLiteral("PRECO"));
        i.insumos = q.asDouble(QStringLiteral("INSUMOS"));
        i.ipi = q.asDouble(QStringLiteral("IPI"));
        i.st = q.asString(QStringLiteral("ST"));
        i.cf = q.asString(QStringLiteral("CF"));
        i.ordem_compra = q.asString(QStringLiteral("ORDEM_COMPRA"));
        itens.append(i);
    }
    q.close();
    return itens;
}

} // namespace

bool prepara_nota(TFCad_Notas& nota, int cod_pedido)
{
    documento::TDocumento& doc = DmNotas->documento;
    nota.modo_insercao(false);
    try {
        fb::Query& p = DmPedidos->Qy_get_pedido;
        if (!DmPedidos->documento.le(cod_pedido)) {
            p.close();
            throw fb::Error(QStringLiteral("O registro não existe mais."));
        }
        preenche(nota, p);
        p.close();
        for (const documento::Item& i : itens_do_pedido(cod_pedido))
            nota.itens().insere_item(documento::kChaveTrabalho, i);
    } catch (const fb::Error& e) {
        // Half an order is no passage: the items inserted so far go, with their stock.
        try {
            doc.abandona();
        } catch (const fb::Error&) {
        }
        ui::error(&nota, e.text());
        return false;
    }
    doc.ao_gravar_novo([cod_pedido](int cod_nota) {
        fb::Query& marca = DmPedidos->Qy_up_nota2;
        marca.setInt(QStringLiteral("cod_nota"), cod_nota);
        marca.setInt(QStringLiteral("cod_pedido"), cod_pedido);
        marca.executeOne();
    });
    return true;
}

bool gera_nota(QWidget* pai, int cod_pedido)
{
    if (cod_pedido <= 0)
        return false;
    int cod_nota = -1;
    try {
        fb::Query& p = DmPedidos->Qy_get_pedido;
        const bool existe = DmPedidos->documento.le(cod_pedido);
        if (existe)
            cod_nota = p.isNull(QStringLiteral("COD_NOTA")) ? -1 : p.asInt(QStringLiteral("COD_NOTA"));
        p.close();
    } catch (const fb::Error& e) {
        ui::error(pai, e.text());
        return false;
    }
    if (cod_nota != -1
        && !ui::question(pai, QStringLiteral("Este pedido já possui uma nota, tem certeza que deseja gerar outra?")))
        return false;
    TFCad_Notas& nota = *TFCad_Notas::instancia();
    if (!prepara_nota(nota, cod_pedido))
        return false;
    nota.exec();
    return nota.gravou;
}

} // namespace pedidos
