/*
 * Builds the sales invoice list on the shared document list base: its columns, search fields, sort
 * orders and buttons. Printing, the NF-e XML, the DANFE and the NF-e actions with the tax
 * authority each run through a static callback the shell sets, and each of their handlers does
 * nothing while its callback is empty. Every handler acts on the key of the current list row from
 * chave_atual. The NF-e menu reads the invoice's or the company's state from DmNotas each time it
 * opens, and reads the list again after an action. prepara_alteracao and apos_alteracao share
 * m_descartou, so a discarded unsent XML is abandoned when the entry window does not open.
 */
#include "sales/notas/Fr_Notas.h"

#include "db/SituacaoNfe.h"
#include "platform/fb/Fb.h"
#include "platform/grid/LookupBox.h"
#include "platform/grid/QueryGrid.h"
#include "platform/ui/Msg.h"
#include "registries/clientes/Dm_Clientes.h"
#include "registries/empresas/Dm_Empresas.h"
#include "registries/produtos/F_Trocar_Produtos.h"
#include "sales/notas/Dm_Notas.h"
#include "sales/notas/F_Cad_Notas.h"

#include <QItemSelectionModel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

// Three fixed columns. A fourth NF-e column is added only when the database holds NF-e events, so
// a database without them never reads NFE_SITUACAO.
QList<ui::Column> TFrNotas::colunas()
{
    QList<ui::Column> c{{.title = "Nº Nota ",
                         .field = "NUM_NOTA",
                         .format = "0000",
                         .align = Qt::AlignRight | Qt::AlignVCenter,
                         .width = 70},
                        {.title = "Cliente", .field = "CLIENTE", .width = 330},
                        {.title = "D. Emissão", .field = "DATA_EMISSAO", .format = "dd/MM/yyyy"}};
    if (DmNotas->eventos_nfe)
        c.append(ui::Column{.title = "NF-e",
                  .compute =
                      [](fb::Query& q, int linha) {
                          // The cell is found by row and by the field's index in the list query. A
                          // null state means the invoice has no NF-e, and it shows blank instead
                          // of a state name.
                          const QVariant v = q.cell(linha, q.fieldIndex("NFE_SITUACAO"));
                          return v.isNull() ? QString() : db::nome_situacao_nfe(v.toInt());
                      },
                  .width = 90});
    return c;
}

// janela is the entry window's singleton accessor, so inserting and altering open TFCad_Notas, and
// documento lets the base delete through DmNotas's document.
TFrNotas::TFrNotas(QWidget* parent)
    : TFrDocumento(parent, {.titulo = " Lista de Notas ",
                            .lista = &DmNotas->Qy_lista,
                            .contagem = &DmNotas->Qy_conta,
                            .chave = "COD_NOTA",
                            .colunas = colunas(),
                            .dicaInserir = "Inserir Nota",
                            .dicaAlterar = "Alterar Nota",
                            .dicaExcluir = "Excluir Nota",
                            .janela = &TFCad_Notas::instancia,
                            .documento = &DmNotas->documento,
                            .perguntaExclusao = "Você realmente deseja excluir este nota?"})
{
    setObjectName("FrNotas");

    // Companies come from the whole company query. Customers below load on demand. The last
    // argument of each search is the column it filters, under the list query's "n." alias.
    EdEmpresa = new ui::LookupBox(this);
    EdEmpresa->setObjectName("EdEmpresa");
    EdEmpresa->setSource(&DmEmpresas->qy_empresas, "COD_EMPRESA", "NOME");
    adiciona_pesquisa("Emp.:", EdEmpresa, "n.cod_empresa");
    EdNum_Nota = adiciona_pesquisa_numero("EdNum_Nota", "Nº Nota:", "n.num_nota", 6);
    const auto datas = adiciona_pesquisa_periodo("edde", "edate", "Data Emissão:", "até", "n.data_emissao");
    edde = datas.first;
    edate = datas.second;
    EdCliente = new ui::LookupBox(this);
    EdCliente->setObjectName("EdCliente");
    EdCliente->setSourceOnDemand(&DmClientes->Qy_clientes, "COD_CLIENTE", "NOME");
    adiciona_pesquisa("Cliente:", EdCliente, "n.cod_cliente");

    // Only the Cliente order carries a plan: the server walks the customers' name index and
    // reaches invoices and companies through their indexes. Emissão breaks ties by invoice number.
    const QList<QRadioButton*> ordem = adiciona_ordem({
        {"RbNum_Nota", "Nº Nota", "order by n.num_nota"},
        {"RbCliente", "Cliente", "order by c.nome",
         "plan join (c order ix_clientes_nome, n index (ix_notas_cod_cliente), e index (pk_empresas))"},
        {"RbEmissao", "Emissão", "order by n.data_emissao, n.num_nota"},
    });
    // The indexes follow the sequence of the list given to adiciona_ordem.
    RbNum_Nota = ordem[0];
    RbCliente = ordem[1];
    RbEmissao = ordem[2];

    BtTrocar = adiciona_botao("BtTrocar", "&Trocar Prod.", "Trocar Produtos nas Notas");
    connect(BtTrocar, &QPushButton::clicked, this, &TFrNotas::BtTrocarClick);
    BtImprimir = adiciona_botao("BtImprimir", "Im&primir", "Imprimir Nota");
    // The callbacks are read once, here. A callback set after the frame is built leaves its button
    // disabled, although its click handler would still check it.
    BtImprimir->setEnabled(bool(imprime));
    connect(BtImprimir, &QPushButton::clicked, this, &TFrNotas::BtImprimirClick);
    BtNfe = adiciona_botao("BtNfe", "Gerar XML da NF-e", "Gerar XML da NF-e");
    BtNfe->setEnabled(bool(gera_nfe));
    connect(BtNfe, &QPushButton::clicked, this, &TFrNotas::BtNfeClick);
    // This button has no text, only the standard icon and its tooltip.
    BtConfigurar = adiciona_botao("BtConfigurar", {}, "Configurar Impressão da Nota");
    BtConfigurar->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    BtConfigurar->setEnabled(bool(configura));
    connect(BtConfigurar, &QPushButton::clicked, this, [this] {
        if (configura)
            configura(this);
    });
    // It starts disabled. habilita_danfe turns it on only for a row whose invoice has stored NF-e
    // XML.
    BtDanfe = adiciona_botao("BtDanfe", "DANFE", "Visualizar o DANFE da NF-e");
    BtDanfe->setEnabled(false);
    connect(BtDanfe, &QPushButton::clicked, this, &TFrNotas::BtDanfeClick);
    if (DmNotas->eventos_nfe)
        cria_acoes_nfe();
    // The check runs again after a model reset as well, so the button follows whatever row is
    // current once the list is read again.
    connect(Grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TFrNotas::habilita_danfe);
    connect(Grid->model(), &QAbstractItemModel::modelReset, this, &TFrNotas::habilita_danfe);
}

// Every action except Inutilizar goes through acao, which runs its callback on a key and then
// refreshes the list. Their enabled state is set only in habilita_acoes_nfe.
void TFrNotas::cria_acoes_nfe()
{
    BtAcoesNfe = adiciona_botao("BtAcoesNfe", "NF-e", "Transmitir, consultar, cancelar ou corrigir a NF-e");
    auto* menu = new QMenu(BtAcoesNfe);
    menu->setObjectName("MnAcoesNfe");
    // Each action on the current invoice (or on its company), the list read again
    // afterwards for its state.
    const auto acao = [this, menu](const char* nome, const QString& texto,
                                   const std::function<void(QWidget*, int)>& faz, bool da_empresa = false) {
        QAction* a = menu->addAction(texto);
        a->setObjectName(nome);
        connect(a, &QAction::triggered, this, [this, faz, da_empresa] {
            // The contingency actions take the company, and the others take the current invoice. A
            // key of zero or less (no row, or no company) or an empty callback makes the action do
            // nothing.
            const int chave = da_empresa ? empresa_contingencia() : chave_atual();
            if (chave <= 0 || !faz)
                return;
            faz(this, chave);
            // Reading the list again makes the NF-e column show the state the action left.
            atualiza_lista();
        });
        return a;
    };
    AcTransmitir = acao("AcTransmitir", "Transmitir NF-e", transmite_nfe);
    AcConsultar = acao("AcConsultar", "Consultar NF-e", consulta_nfe);
    AcCancelar = acao("AcCancelar", "Cancelar NF-e", cancela_nfe);
    AcCorrigir = acao("AcCorrigir", "Carta de Correção", corrige_nfe);
    menu->addSeparator();
    // Voiding numbers takes no key, so it bypasses acao. It is enabled once, by whether its
    // callback exists, and habilita_acoes_nfe never changes it.
    AcInutilizar = menu->addAction("Inutilizar Números");
    AcInutilizar->setObjectName("AcInutilizar");
    AcInutilizar->setEnabled(bool(inutiliza_nfe));
    connect(AcInutilizar, &QAction::triggered, this, [this] {
        if (inutiliza_nfe)
            inutiliza_nfe(this);
    });
    menu->addSeparator();
    AcEntrarContingencia = acao("AcEntrarContingencia", "Entrar em Contingência", entra_contingencia, true);
    AcSairContingencia = acao("AcSairContingencia", "Sair da Contingência", sai_contingencia, true);
    // Enablement is computed each time the menu opens, not on each row change, so it reflects the
    // state committed at that moment.
    connect(menu, &QMenu::aboutToShow, this, &TFrNotas::habilita_acoes_nfe);
    BtAcoesNfe->setMenu(menu);
}

// By the NF-e's state as committed now, not as the list read it.
void TFrNotas::habilita_acoes_nfe()
{
    // If the read fails, the error is shown and the actions are enabled as for NfeNenhuma.
    int situacao = db::NfeNenhuma;
    const int chave = chave_atual();
    try {
        situacao = DmNotas->situacao_nfe(chave);
    } catch (const fb::Error& e) {
        ui::error(this, e.text());
    }
    const bool nota = chave > 0;
    // Transmitir and Consultar exclude each other: nfe_libera_nota decides which one applies.
    // Cancelling and the correction letter need an authorized NF-e.
    AcTransmitir->setEnabled(nota && transmite_nfe && db::nfe_libera_nota(situacao));
    AcConsultar->setEnabled(nota && consulta_nfe && !db::nfe_libera_nota(situacao));
    AcCancelar->setEnabled(nota && cancela_nfe && situacao == db::NfeAutorizada);
    AcCorrigir->setEnabled(nota && corrige_nfe && situacao == db::NfeAutorizada);
    std::optional<bool> em_contingencia; // unknown: no company
    try {
        em_contingencia = DmNotas->em_contingencia(empresa_contingencia());
    } catch (const fb::Error& e) {
        ui::error(this, e.text());
    }
    // An empty optional compares unequal to both false and true, so when the company's state is
    // unknown both contingency entries stay disabled.
    AcEntrarContingencia->setEnabled(entra_contingencia && em_contingencia == false);
    AcSairContingencia->setEnabled(sai_contingencia && em_contingencia == true);
}

// For example, a current row of company 3 gives 3. With no row, or with a row whose COD_EMPRESA is
// null, the company chosen in the search box is used.
int TFrNotas::empresa_contingencia() const
{
    const int chave = chave_atual();
    if (chave > 0) {
        // The value is read from the list query's current record, not from the database again.
        const QVariant v = DmNotas->Qy_lista.value("COD_EMPRESA");
        if (!v.isNull())
            return v.toInt();
    }
    return EdEmpresa->key();
}

void TFrNotas::habilita_danfe()
{
    bool tem = false;
    try {
        // Without a danfe callback, the database is not asked. A read error shows a message and
        // leaves the button disabled.
        tem = danfe && DmNotas->tem_xml_nfe(chave_atual());
    } catch (const fb::Error& e) {
        ui::error(this, e.text());
    }
    BtDanfe->setEnabled(tem);
}

void TFrNotas::BtDanfeClick()
{
    const int chave = chave_atual();
    if (chave > 0 && danfe)
        danfe(this, chave);
}

// An invoice whose NF-e XML was made and not yet sent is altered only on Yes, and its XML
// is discarded; the discard commits with the alteration, or goes with the window closed
// unconfirmed.
bool TFrNotas::prepara_alteracao(int chave)
{
    // The flag is cleared on each call, so a discard from an earlier alteration cannot be
    // abandoned by a later one.
    m_descartou = false;
    // An invoice with no generated, unsent XML goes straight to the entry window.
    if (!DmNotas->nfe_gerada(chave))
        return true;
    if (!ui::question(this, "O XML da NF-e desta nota foi gerado e ainda não enviado. Alterar a nota descarta esse "
                            "XML. Deseja continuar?"))
        return false;
    // If the discard fails, the document is abandoned so that nothing half-done stays pending, and
    // the alteration is refused.
    try {
        DmNotas->Qy_descarta_nfe.setInt("cod_nota", chave);
        DmNotas->Qy_descarta_nfe.execute();
        // The flag is set only after the discard has executed.
        m_descartou = true;
    } catch (const fb::Error& e) {
        DmNotas->documento.abandona();
        ui::error(this, e.text());
        return false;
    }
    return true;
}

void TFrNotas::apos_alteracao(int, bool abriu)
{
    // When the entry window did not open, the pending discard is abandoned, so the XML survives.
    // In both cases the flag is cleared for the next alteration.
    if (!abriu && m_descartou)
        DmNotas->documento.abandona();
    m_descartou = false;
}

void TFrNotas::BtNfeClick()
{
    const int chave = chave_atual();
    // Nothing happens without a current invoice or without the shell's callback. The same holds
    // for printing below.
    if (chave > 0 && gera_nfe)
        gera_nfe(this, chave);
}

void TFrNotas::BtImprimirClick()
{
    const int chave = chave_atual();
    if (chave > 0 && imprime)
        imprime(this, chave);
}

void TFrNotas::BtTrocarClick()
{
    // It runs modally and takes no key. The list is not read again afterwards.
    TFTrocar_Produtos::instancia()->exec();
}
