// The sales invoice list as the main window shows it: the search fields alone and
// together, the orders, a count that does not read the list, staying on an altered
// invoice, deletion with its stock and orders, and the buttons.
#include "ListaDocumento.h"

#include "db/Dm_Conexao.h"
#include "platform/grid/LookupBox.h"
#include "platform/grid/QueryGrid.h"
#include "platform/grid/QueryModel.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Msg.h"
#include "registries/produtos/F_Trocar_Produtos.h"
#include "sales/notas/F_Cad_Notas.h"
#include "sales/notas/Fr_Notas.h"
#include "support/Keys.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDialog>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

using testsupport::activate;
using testsupport::focusName;
using testsupport::press;
using testsupport::type;
using testsupport::WhenModal;

class FrNotasTest : public ListaDocumento
{
protected:
    void SetUp() override
    {
        for (const char* t : {"pedidos", "itens", "notas"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
    }

    // The frame as "Notas de Saída" shows it, its search emptied and the first order chosen.
    TFrNotas* frame()
    {
        auto* fr = mostra<TFrNotas>("Notas de Saída");
        if (!fr)
            return nullptr;
        limpa(fr);
        FPrincipal->carrega_querys();
        fr->RbNum_Nota->click();
        return fr;
    }
    static void limpa(TFrNotas* fr)
    {
        const QSignalBlocker b1(fr->EdEmpresa), b2(fr->EdCliente);
        fr->EdEmpresa->setKey(-1);
        fr->EdCliente->setKey(-1);
        fr->EdNum_Nota->clear();
        fr->edde->clear();
        fr->edate->clear();
    }

    // A header of its own: company, number, customer and issue date.
    static int cabecalho(int emp, int numero, int cliente, const QDate& emissao)
    {
        return insere(QStringLiteral("insert into notas (cod_empresa, num_nota, cod_cliente, data_emissao, "
                                     "cod_natureza, cod_transportadora, faturas, casas_decimais) "
                                     "values (%1, %2, %3, '%4', -1, -1, 0, 2) returning cod_nota")
                          .arg(emp)
                          .arg(numero)
                          .arg(cliente)
                          .arg(emissao.toString("yyyy-MM-dd")));
    }
    // The invoice the grid has selected, by its number as shown.
    static QString selecionada(TFrNotas* fr)
    {
        const int r = fr->Grid->currentRow();
        return r < 0 ? QString() : fr->Grid->model()->index(r, 0).data().toString();
    }
    static void seleciona(TFrNotas* fr, int cod_nota)
    {
        ASSERT_TRUE(DmNotas->Qy_lista.locate("COD_NOTA", cod_nota));
        fr->Grid->syncFromQuery();
    }
    static double estoque(int cod_produto) { return NotasTest::estoque(cod_produto); }
};

TEST_F(FrNotasTest, CaptionsHintsColumnsAndTabOrder)
{
    TFrNotas* fr = frame();
    ASSERT_TRUE(fr);
    EXPECT_EQ(fr->objectName(), "FrNotas");
    EXPECT_EQ(FPrincipal->titulo(), "Notas de Saída");
    EXPECT_EQ(fr->GrPesquisa->title(), " Pesquisa Seletiva ");
    EXPECT_EQ(fr->GrOpcoes->title(), " Opções ");
    struct Botao
    {
        QPushButton* b;
        const char* nome;
        QString texto, dica;
        bool ativo;
    };
    const QList<Botao> botoes = {
        {fr->Btinserir, "Btinserir", "&Inserir", "Inserir Nota", true},
        {fr->BtAlterar, "BtAlterar", "&Alterar", "Alterar Nota", true},
        {fr->BtExcluir, "BtExcluir", "&Excluir", "Excluir Nota", true},
        {fr->BtTrocar, "BtTrocar", "&Trocar Prod.", "Trocar Produtos nas Notas", true},
        {fr->BtImprimir, "BtImprimir", "Im&primir", "Imprimir Nota", true},
        {fr->BtNfe, "BtNfe", "Gerar XML da NF-e", "Gerar XML da NF-e", true},
        {fr->BtConfigurar, "BtConfigurar", "", "Configurar Impressão da Nota", true},
        {fr->BtAcoesNfe, "BtAcoesNfe", "NF-e", "Transmitir, consultar, cancelar ou corrigir a NF-e", true},
    };
    for (const Botao& b : botoes) {
        SCOPED_TRACE(b.nome);
        EXPECT_EQ(b.b->objectName(), b.nome);
        EXPECT_EQ(b.b->text(), b.texto);
        EXPECT_EQ(b.b->toolTip(), b.dica);
        EXPECT_EQ(b.b->isEnabled(), b.ativo);
    }
    EXPECT_FALSE(fr->BtConfigurar->icon().isNull());
    EXPECT_EQ(fr->RbNum_Nota->text(), "Nº Nota");
    EXPECT_EQ(fr->RbCliente->text(), "Cliente");
    EXPECT_EQ(fr->RbEmissao->text(), "Emissão");
    EXPECT_TRUE(fr->RbNum_Nota->isChecked());
    QStringList titulos;
    for (int c = 0; c < fr->Grid->model()->columnCount(); ++c)
        titulos << fr->Grid->model()->headerData(c, Qt::Horizontal).toString();
    // The NF-e's state: the test database holds the NF-e upgrades.
    EXPECT_EQ(titulos, (QStringList{"Nº Nota ", "Cliente", "D. Emissão", "NF-e"}));

    const int emp = empresa("EMP COLUNAS");
    cabecalho(emp, 7, s_cliente, QDate(2024, 3, 9));
    const int autorizada = cabecalho(emp, 8, s_cliente, QDate(2024, 3, 9));
    exec(QStringLiteral("insert into notas_nfe (cod_nota, situacao) values (%1, 3)").arg(autorizada));
    fr->atualiza_lista();
    EXPECT_EQ(grade(fr), (QStringList{"0007|CLIENTE NOTA|09/03/2024|", "0008|CLIENTE NOTA|09/03/2024|Autorizada"}));
    // Ordered by customer, the list keeps its plan with the state beside each row.
    fr->RbCliente->click();
    EXPECT_EQ(grade(fr, 3), (QStringList{"", "Autorizada"}));
    fr->RbNum_Nota->click();

    // Tab goes through the search in its order, then through the buttons that can act.
    fr->EdEmpresa->setFocus(Qt::TabFocusReason);
    QStringList ordem{focusName()};
    for (int i = 0; i < 4; ++i) {
        press(nullptr, Qt::Key_Tab);
        ordem << focusName();
    }
    EXPECT_EQ(ordem, (QStringList{"EdEmpresa", "EdNum_Nota", "edde", "edate", "EdCliente"}));
    fr->Btinserir->setFocus(Qt::TabFocusReason);
    ordem = QStringList{focusName()};
    for (int i = 0; i < 3; ++i) {
        press(nullptr, Qt::Key_Tab);
        ordem << focusName();
    }
    EXPECT_EQ(ordem, (QStringList{"Btinserir", "BtAlterar", "BtExcluir", "BtTrocar"}));
}

// Each search field alone and with the others: the invoices are told apart by their
// issue dates, listed in issue order; "Total:" always says how many are listed.
TEST_F(FrNotasTest, SearchFieldsAloneAndCombined)
{
    const int e1 = empresa("EMP UM");
    const int e2 = empresa("EMP DOIS");
    const int zulu = cliente("ZULU");
    const int alfa = cliente("ALFA");
    cabecalho(e1, 15, zulu, QDate(2024, 5, 1));
    cabecalho(e2, 15, alfa, QDate(2024, 5, 2));
    cabecalho(e1, 16, alfa, QDate(2024, 5, 3));
    cabecalho(e2, 3, zulu, QDate(2024, 6, 10));
    const QString a = "01/05/2024", b = "02/05/2024", c = "03/05/2024", d = "10/06/2024";

    TFrNotas* fr = frame();
    ASSERT_TRUE(fr);
    fr->RbEmissao->click();
    struct Caso
    {
        const char* nome;
        int empresa, cliente;
        QString numero, de, ate; // as typed; dates without their mask's literals
        QStringList datas;
    };
    const QList<Caso> casos = {
        {"nothing", -1, -1, "", "", "", {a, b, c, d}},
        {"company", e1, -1, "", "", "", {a, c}},
        {"number in every company", -1, -1, "15", "", "", {a, b}},
        {"a number that is no integer", -1, -1, "1.5", "", "", {}},
        {"from", -1, -1, "", "02052024", "", {b, c, d}},
        {"up to, the day included", -1, -1, "", "", "03052024", {a, b, c}},
        {"reversed dates", -1, -1, "", "03052024", "02052024", {}},
        {"a date half typed", -1, -1, "", "12", "", {}},
        {"customer", -1, alfa, "", "", "", {b, c}},
        {"company and customer", e2, alfa, "", "", "", {b}},
        {"company, number and customer", e1, alfa, "15", "", "", {}},
        {"period and customer", -1, zulu, "", "01052024", "03052024", {a}},
        {"everything", e1, zulu, "15", "01052024", "01052024", {a}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        limpa(fr);
        {
            const QSignalBlocker b1(fr->EdEmpresa), b2(fr->EdCliente);
            fr->EdEmpresa->setKey(k.empresa);
            fr->EdCliente->setKey(k.cliente);
        }
        fr->EdNum_Nota->setText(k.numero);
        fr->edde->setMaskedText(k.de);
        fr->edate->setMaskedText(k.ate);
        press(fr->EdNum_Nota, Qt::Key_Return);
        EXPECT_EQ(grade(fr, 2), k.datas);
        EXPECT_EQ(fr->LbTotal->text(), QString::number(k.datas.size()));
    }

    // Choosing in a lookup refreshes at once, and so does emptying it with Delete.
    limpa(fr);
    press(fr->EdEmpresa, Qt::Key_Return);
    fr->EdCliente->setKey(zulu);
    EXPECT_EQ(grade(fr, 2), (QStringList{a, d}));
    press(fr->EdCliente, Qt::Key_Delete);
    EXPECT_EQ(fr->EdCliente->key(), -1);
    EXPECT_EQ(grade(fr, 2), (QStringList{a, b, c, d}));
    // A date picked in the calendar refreshes; Enter in the grid does too.
    fr->edate->showCalendar();
    emit fr->edate->calendar()->activated(QDate(2024, 5, 1));
    EXPECT_EQ(grade(fr, 2), QStringList{a});
    fr->edate->clear();
    press(fr->Grid, Qt::Key_Return);
    EXPECT_EQ(grade(fr, 2), (QStringList{a, b, c, d}));
}

TEST_F(FrNotasTest, TheThreeOrders)
{
    const int e1 = empresa("EMP ORDEM 1");
    const int e2 = empresa("EMP ORDEM 2");
    const int zulu = cliente("ZULU ORDEM");
    const int alfa = cliente("ALFA ORDEM");
    cabecalho(e1, 20, zulu, QDate(2024, 5, 3));
    cabecalho(e2, 4, alfa, QDate(2024, 5, 3));
    cabecalho(e1, 9, zulu, QDate(2024, 1, 7));
    cabecalho(e2, 31, alfa, QDate(2023, 12, 30));
    TFrNotas* fr = frame();
    ASSERT_TRUE(fr);
    struct Caso
    {
        QRadioButton* escolha;
        QStringList linhas;
    };
    const QList<Caso> casos = {
        {fr->RbNum_Nota, {"0004", "0009", "0020", "0031"}},
        {fr->RbCliente, {"ALFA ORDEM", "ALFA ORDEM", "ZULU ORDEM", "ZULU ORDEM"}},
        {fr->RbEmissao, {"0031|30/12/2023", "0009|07/01/2024", "0004|03/05/2024", "0020|03/05/2024"}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.escolha->objectName().toStdString());
        k.escolha->click();
        QStringList linhas = grade(fr);
        for (QString& l : linhas) {
            const QStringList c = l.split('|');
            l = k.escolha == fr->RbNum_Nota ? c[0] : k.escolha == fr->RbCliente ? c[1] : c[0] + "|" + c[2];
        }
        EXPECT_EQ(linhas, k.linhas);
    }
    // With a search field filled the customer order leaves the plan to the server.
    fr->edde->setMaskedText("03/05/2024");
    fr->edate->setMaskedText("03/05/2024");
    fr->RbCliente->click();
    EXPECT_EQ(grade(fr, 0), (QStringList{"0004", "0020"}));
    EXPECT_EQ(fr->LbTotal->text(), "2");
}

// Thousands of invoices: "Total:" comes from the database's count, while the list reads
// only what the grid shows; going back to the selected invoice reads no further than the
// user had gone, and one gone meanwhile leaves the list on its first row.
TEST_F(FrNotasTest, TheCountDoesNotReadTheList)
{
    const int emp = empresa("EMP MUITAS");
    const int outra = empresa("EMP POUCAS");
    {
        fb::Query ins(DmConexao->Trans_Update, "ins",
                      "insert into notas (cod_empresa, num_nota, cod_cliente, data_emissao) "
                      "values (:e, :n, :c, '2024-02-01')");
        ins.setInt("e", emp);
        ins.setInt("c", s_cliente);
        for (int n = 1; n <= 3000; ++n) {
            ins.setInt("n", n);
            ins.execute();
        }
        DmConexao->Trans_Update.commit();
    }
    cabecalho(outra, 1, s_cliente, QDate(2024, 2, 1));
    TFrNotas* fr = frame();
    ASSERT_TRUE(fr);
    fb::Query& lista = DmNotas->Qy_lista;
    EXPECT_EQ(fr->LbTotal->text(), "3001");
    EXPECT_LE(lista.fetchedCount(), 2 * ui::QueryModel::FetchBatch);
    EXPECT_FALSE(lista.allFetched());

    fr->EdEmpresa->setKey(emp);
    EXPECT_EQ(fr->LbTotal->text(), "3000");
    EXPECT_FALSE(lista.allFetched());

    // Far down the list, then refreshed: still there.
    const int cod = rows(QStringLiteral("select cod_nota from notas where cod_empresa=%1 and num_nota=1500").arg(emp))
                        .value(0)
                        .toInt();
    seleciona(fr, cod);
    const int lidas = lista.fetchedCount();
    press(fr->EdNum_Nota, Qt::Key_Return);
    EXPECT_EQ(selecionada(fr), "1500");
    EXPECT_LE(lista.fetchedCount(), lidas + ui::QueryModel::FetchBatch);
    EXPECT_FALSE(lista.allFetched());

    // Deleted by someone else: the refresh goes to the first row without reading on.
    exec(QStringLiteral("delete from notas where cod_nota=%1").arg(cod));
    press(fr->Grid, Qt::Key_Return);
    EXPECT_EQ(selecionada(fr), "0001");
    EXPECT_EQ(fr->LbTotal->text(), "2999");
    EXPECT_FALSE(lista.allFetched());
}

// After altering an invoice (its number changed, so it moves in the list) the list stays
// on it; the window is opened by a double click and reads the invoice by its key.
TEST_F(FrNotasTest, AlteringStaysOnTheInvoice)
{
    const int emp = empresa("EMP ALTERA LISTA");
    QList<int> cods;
    for (int n = 1; n <= 6; ++n)
        cods << nota(emp, n);
    TFrNotas* fr = frame();
    ASSERT_TRUE(fr);
    seleciona(fr, cods[2]);
    // A row already changed by someone else: the window shows it as stored now.
    exec(QStringLiteral("update notas set num_nota=30 where cod_nota=%1").arg(cods[2]));
    QString mostrado;
    {
        WhenModal modal([&](QWidget* w) {
            ASSERT_TRUE(activate(w));
            auto* janela = qobject_cast<TFCad_Notas*>(w);
            ASSERT_TRUE(janela);
            mostrado = janela->EdNum_Nota->text();
            janela->EdNum_Nota->setText("40");
            ui::MsgHook hook;
            janela->BtConfirmar->click();
            EXPECT_TRUE(testsupport::messages(hook).isEmpty());
            if (janela->isVisible())
                janela->reject();
        });
        const int r = fr->Grid->currentRow();
        const QPoint ponto = fr->Grid->visualRect(fr->Grid->model()->index(r, 1)).center();
        QTest::mouseClick(fr->Grid->viewport(), Qt::LeftButton, {}, ponto);
        QTest::mouseDClick(fr->Grid->viewport(), Qt::LeftButton, {}, ponto);
    }
    EXPECT_EQ(mostrado, "30");
    EXPECT_EQ(fr->chave_atual(), cods[2]);
    EXPECT_EQ(selecionada(fr), "0040");
    EXPECT_EQ(fr->Grid->currentRow(), 5) << "last by number";
    EXPECT_EQ(rows(QStringLiteral("select num_nota from notas where cod_nota=%1").arg(cods[2])), QStringList{"40"});
}

// An unsent NF-e XML goes with the alteration, after a question: "No" opens nothing,
// closing the window unconfirmed keeps the XML, confirming drops it.
TEST_F(FrNotasTest, AlteringDiscardsTheUnsentNfeXmlAfterAQuestion)
{
    const int cod = nota(empresa("EMP NFE ALTERA"), 1);
    exec(QStringLiteral("insert into notas_nfe (cod_nota, situacao) values (%1, 1)").arg(cod));
    TFrNotas* fr = frame();
    ASSERT_TRUE(fr);
    seleciona(fr, cod);
    const QString pergunta = "O XML da NF-e desta nota foi gerado e ainda não enviado. Alterar a nota descarta esse "
                             "XML. Deseja continuar?";
    const QString xml = QStringLiteral("select situacao from notas_nfe where cod_nota=%1").arg(cod);
    {
        ui::MsgHook hook;
        hook.answers = {false};
        fr->BtAlterar->click();
        EXPECT_EQ(testsupport::messages(hook), QStringList{pergunta});
    }
    EXPECT_EQ(rows(xml), QStringList{"1"});
    for (const bool confirma : {false, true}) {
        SCOPED_TRACE(confirma);
        ui::MsgHook hook;
        WhenModal modal([&](QWidget* w) {
            auto* janela = qobject_cast<TFCad_Notas*>(w);
            ASSERT_TRUE(janela);
            if (confirma)
                janela->BtConfirmar->click();
            if (janela->isVisible())
                janela->reject();
        });
        fr->BtAlterar->click();
        EXPECT_EQ(testsupport::messages(hook).value(0), pergunta);
        EXPECT_EQ(rows(xml), confirma ? QStringList{} : QStringList{"1"});
    }
}

// Once its NF-e went to the authority and was not refused, an invoice is neither altered
// nor deleted: the list says why and opens nothing. A refused or unsent one still is.
TEST_F(FrNotasTest, AnInvoiceWithItsNfeAtTheAuthorityIsNotAlteredNorDeleted)
{
    const int emp = empresa("EMP NFE TRAVA");
    const int p = produto("NFE TRAVA", 20);
    const QString pergunta = "Você realmente deseja excluir este nota?";
    struct Caso
    {
        int situacao;
        QString recusa; // empty: the invoice may change
    };
    const Caso casos[] = {
        {2, "A NF-e desta nota foi enviada e aguarda a resposta da SEFAZ: a nota não pode ser alterada nem excluída. "
            "Consulte a NF-e."},
        {3, "A NF-e desta nota está autorizada: a nota não pode mais ser alterada, excluída nem ter seus produtos "
            "trocados."},
        {5, "A NF-e desta nota está denegada: a nota não pode mais ser alterada, excluída nem ter seus produtos "
            "trocados."},
        {6, "A NF-e desta nota está cancelada: a nota não pode mais ser alterada, excluída nem ter seus produtos "
            "trocados."},
        {4, {}},
    };
    int numero = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.situacao);
        const int cod = nota(emp, ++numero, {item(p, 3)});
        exec(QStringLiteral("insert into notas_nfe (cod_nota, situacao) values (%1, %2)").arg(cod).arg(c.situacao));
        TFrNotas* fr = frame();
        ASSERT_TRUE(fr);
        seleciona(fr, cod);
        bool abriu = false; // the entry window, closed here if it opens
        {
            ui::MsgHook hook;
            QTimer guarda;
            guarda.setInterval(5);
            QObject::connect(&guarda, &QTimer::timeout, [&] {
                if (auto* janela = qobject_cast<TFCad_Notas*>(QApplication::activeModalWidget())) {
                    abriu = true;
                    janela->reject();
                }
            });
            guarda.start();
            fr->BtAlterar->click();
            guarda.stop();
            EXPECT_EQ(testsupport::messages(hook), c.recusa.isEmpty() ? QStringList{} : QStringList{c.recusa});
        }
        EXPECT_EQ(abriu, c.recusa.isEmpty());
        {
            ui::MsgHook hook;
            hook.answers = {false};
            fr->BtExcluir->click();
            EXPECT_EQ(testsupport::messages(hook), QStringList{c.recusa.isEmpty() ? pergunta : c.recusa});
        }
        // The data side refuses too, whoever calls it: nothing deleted, no stock back.
        if (!c.recusa.isEmpty()) {
            try {
                DmNotas->documento.exclui(cod);
                ADD_FAILURE() << "deleted";
            } catch (const fb::Error& e) {
                EXPECT_EQ(e.text(), c.recusa);
            }
        }
        EXPECT_EQ(rows(QStringLiteral("select count(*) from notas where cod_nota=%1").arg(cod)), QStringList{"1"});
    }
    EXPECT_DOUBLE_EQ(estoque(p), 20 - 3 * 5);
}

// The NF-e menu offers what the current invoice's NF-e state allows, read when it opens.
TEST_F(FrNotasTest, TheNfeActionsFollowTheInvoicesState)
{
    const int emp = empresa("EMP NFE MENU");
    TFrNotas* fr = frame();
    ASSERT_TRUE(fr);
    ASSERT_TRUE(fr->BtAcoesNfe->menu());
    QStringList textos;
    for (QAction* a : fr->BtAcoesNfe->menu()->actions())
        if (!a->isSeparator())
            textos << a->text();
    EXPECT_EQ(textos, (QStringList{"Transmitir NF-e", "Consultar NF-e", "Cancelar NF-e", "Carta de Correção",
                                   "Inutilizar Números", "Entrar em Contingência", "Sair da Contingência"}));
    struct Caso
    {
        int situacao; // -1: no NF-e row
        const char* ativas; // Transmitir, Consultar, Cancelar, Carta
    };
    const Caso casos[] = {{-1, "1000"}, {1, "1000"}, {2, "0100"}, {3, "0111"}, {4, "1000"}, {5, "0100"}, {6, "0100"}};
    int numero = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.situacao);
        const int cod = nota(emp, ++numero);
        if (c.situacao >= 0)
            exec(QStringLiteral("insert into notas_nfe (cod_nota, situacao) values (%1, %2)").arg(cod).arg(c.situacao));
        fr->atualiza_lista();
        seleciona(fr, cod);
        fr->habilita_acoes_nfe();
        QString ativas;
        for (QAction* a : {fr->AcTransmitir, fr->AcConsultar, fr->AcCancelar, fr->AcCorrigir})
            ativas += a->isEnabled() ? '1' : '0';
        EXPECT_EQ(ativas, QLatin1String(c.ativas));
        EXPECT_TRUE(fr->AcInutilizar->isEnabled());
    }
}

// The contingency entries follow the company's state as committed when the menu opens:
// the current invoice's company, else the one the search names, else neither entry.
// Leaving clears the company's contingency after a question; a reason the authority
// would refuse is asked again and nothing changes (entering itself needs the authority).
TEST_F(FrNotasTest, TheContingencyEntriesFollowTheCompanysState)
{
    const int emp = empresa("EMP NFE SVC");
    const int outra = empresa("EMP NFE SVC 2");
    const auto contingencia = [](int e, int tp) {
        exec(QStringLiteral("update empresas set nfe_contingencia = %1, nfe_dh_cont = %2, nfe_just_cont = %3 "
                            "where cod_empresa = %4")
                 .arg(tp)
                 .arg(tp ? QStringLiteral("'2026-12-17T10:00:00-03:00'") : QStringLiteral("null"))
                 .arg(tp ? QStringLiteral("'Autorizador do estado fora do ar'") : QStringLiteral("null"))
                 .arg(e));
    };
    contingencia(outra, 0);
    TFrNotas* fr = frame();
    ASSERT_TRUE(fr);
    const auto ativas = [fr] {
        fr->habilita_acoes_nfe();
        return QString(fr->AcEntrarContingencia->isEnabled() ? '1' : '0')
               + (fr->AcSairContingencia->isEnabled() ? '1' : '0');
    };
    EXPECT_EQ(ativas(), "00"); // no invoice, no company chosen
    fr->EdEmpresa->setKey(outra);
    EXPECT_EQ(ativas(), "10");
    const int cod = nota(emp, 1);
    fr->EdEmpresa->setKey(-1);
    fr->atualiza_lista();
    seleciona(fr, cod);
    for (int tp : {0, 6, 7, 1}) {
        SCOPED_TRACE(tp);
        contingencia(emp, tp);
        EXPECT_EQ(ativas(), tp == 6 || tp == 7 ? "01" : "10");
    }

    // Leaving: "No" keeps it; "Yes" clears it and says so.
    contingencia(emp, 6);
    const QString pergunta = "Encerrar a contingência? As NF-e voltam ao autorizador do estado.";
    const QString sem =
        "select coalesce(nfe_contingencia, -1) as tp, coalesce(nfe_just_cont, '-') as just from empresas "
        "where cod_empresa = "
        + QString::number(emp);
    {
        ui::MsgHook hook;
        hook.answers = {false};
        ASSERT_TRUE(ativas() == "01");
        fr->AcSairContingencia->trigger();
        EXPECT_EQ(testsupport::messages(hook), QStringList{pergunta});
        EXPECT_EQ(rows(sem), QStringList{"6|Autorizador do estado fora do ar"});
    }
    {
        ui::MsgHook hook;
        hook.answers = {true};
        fr->AcSairContingencia->trigger();
        EXPECT_EQ(testsupport::messages(hook),
                  (QStringList{pergunta, "Contingência encerrada: as NF-e voltam ao autorizador do estado."}));
        EXPECT_EQ(rows(sem), QStringList{"0|-"});
    }
    EXPECT_EQ(ativas(), "10");

    // Entering with a reason too short: refused and asked again, then given up.
    {
        ui::MsgHook hook;
        QStringList titulos;
        QTimer guarda;
        guarda.setInterval(5);
        QObject::connect(&guarda, &QTimer::timeout, [&] {
            auto* d = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            if (!d)
                return;
            titulos << d->windowTitle();
            if (titulos.size() == 1) {
                d->setTextValue("Fora do ar"); // 10 characters
                d->accept();
            } else {
                d->reject();
            }
        });
        guarda.start();
        fr->AcEntrarContingencia->trigger();
        guarda.stop();
        EXPECT_EQ(titulos, (QStringList{"Entrar em Contingência", "Entrar em Contingência"}));
        ASSERT_EQ(hook.shown.size(), 1);
        EXPECT_EQ(hook.shown[0].kind, ui::MsgHook::Shown::Error);
        EXPECT_EQ(hook.shown[0].text, "A justificativa da contingência deve ter de 15 a 256 caracteres (tem 10).");
        EXPECT_EQ(rows(sem), QStringList{"0|-"});
    }
}

// Deleting returns each item's stock and unlinks the orders made into the invoice; "No"
// changes nothing, and a deletion the database refuses (another user holds the product)
// changes nothing and shows the database's text.
TEST_F(FrNotasTest, DeletionReturnsStockAndUnlinksOrders)
{
    const QString pergunta = "Você realmente deseja excluir este nota?";
    const int emp = empresa("EMP EXCLUI LISTA");
    const int p = produto("EXCLUI LISTA", 20);
    const int cod = nota(emp, 1, {item(p, 3), item(p, 2)});
    const int fica = nota(emp, 2);
    exec(QStringLiteral("insert into pedidos (num_pedido, cod_empresa, cod_cliente, cod_nota) values (1, %1, %2, %3)")
             .arg(emp)
             .arg(s_cliente)
             .arg(cod));
    ASSERT_DOUBLE_EQ(estoque(p), 15);
    TFrNotas* fr = frame();
    ASSERT_TRUE(fr);
    ui::MsgHook hook;

    seleciona(fr, cod);
    hook.answers = {false};
    fr->Grid->setFocus();
    press(fr->Grid, Qt::Key_Delete);
    EXPECT_EQ(testsupport::messages(hook), QStringList{pergunta});
    EXPECT_DOUBLE_EQ(estoque(p), 15);
    EXPECT_EQ(fr->LbTotal->text(), "2");

    {
        NotasTest::OutroUsuario outro;
        fb::Query segura(outro.update, "segura", "update produtos set quantidade = quantidade where cod_produto=:c");
        segura.setInt("c", p);
        segura.execute();
        hook.shown.clear();
        hook.answers = {true};
        fr->BtExcluir->click();
        ASSERT_EQ(hook.shown.size(), 2);
        EXPECT_EQ(hook.shown[1].kind, ui::MsgHook::Shown::Error);
        EXPECT_FALSE(hook.shown[1].text.isEmpty());
        EXPECT_DOUBLE_EQ(estoque(p), 15);
        EXPECT_EQ(itens(cod).size(), 2);
        EXPECT_EQ(rows("select cod_nota from pedidos"), QStringList{QString::number(cod)});
        EXPECT_EQ(fr->LbTotal->text(), "2");
        EXPECT_EQ(fr->chave_atual(), cod);
        outro.update.rollback();
    }

    hook.shown.clear();
    hook.answers = {true};
    fr->BtExcluir->click();
    EXPECT_EQ(testsupport::messages(hook), QStringList{pergunta});
    EXPECT_DOUBLE_EQ(estoque(p), 20) << "3 and 2 units back";
    EXPECT_TRUE(itens(cod).isEmpty());
    EXPECT_EQ(rows("select cod_nota from pedidos"), QStringList{"-1"});
    EXPECT_EQ(rows("select cod_nota from notas"), QStringList{QString::number(fica)});
    EXPECT_EQ(fr->LbTotal->text(), "1");
    EXPECT_EQ(fr->chave_atual(), fica);
}

// A kind may refuse altering or deleting one document (an authorised NF-e): the refusal
// comes before anything is asked, opened or deleted, and the other documents are not
// touched by it.
TEST_F(FrNotasTest, AKindRefusesAlteringOrDeletingOneDocument)
{
    class Recusa : public TFrNotas
    {
    public:
        int recusada = -1;
        QList<int> alteradas;

    protected:
        bool prepara_alteracao(int chave) override { return chave != recusada; }
        void apos_alteracao(int chave, bool) override { alteradas << chave; }
        bool prepara_exclusao(int chave) override { return chave != recusada; }
    };
    const int emp = empresa("EMP RECUSA");
    const int p = produto("RECUSA LISTA", 20);
    const int recusada = nota(emp, 1, {item(p, 3)});
    const int outra = nota(emp, 2);
    Recusa fr;
    fr.recusada = recusada;
    fr.inicializa();
    ASSERT_EQ(fr.LbTotal->text(), "2");
    ui::MsgHook hook;

    seleciona(&fr, recusada);
    bool abriu = false; // a window opened would be closed here, not left waiting
    QTimer guarda;
    guarda.setInterval(5);
    QObject::connect(&guarda, &QTimer::timeout, [&] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            abriu = true;
            d->reject();
        }
    });
    guarda.start();
    fr.BtAlterar->click();
    guarda.stop();
    EXPECT_FALSE(abriu);
    hook.answers = {true};
    fr.BtExcluir->click();
    EXPECT_TRUE(testsupport::messages(hook).isEmpty()) << "the kind tells why, not the list";
    EXPECT_TRUE(fr.alteradas.isEmpty());
    EXPECT_EQ(rows(QStringLiteral("select num_nota from notas where cod_nota=%1").arg(recusada)), QStringList{"1"});
    EXPECT_DOUBLE_EQ(estoque(p), 17) << "its stock stays out";

    seleciona(&fr, outra);
    {
        WhenModal modal([](QWidget* w) {
            auto* janela = qobject_cast<TFCad_Notas*>(w);
            ASSERT_TRUE(janela);
            janela->reject();
        });
        fr.BtAlterar->click();
    }
    EXPECT_EQ(fr.alteradas, QList<int>{outra});
    hook.answers = {true};
    fr.BtExcluir->click();
    EXPECT_EQ(testsupport::messages(hook), QStringList{"Você realmente deseja excluir este nota?"});
    EXPECT_TRUE(rows(QStringLiteral("select num_nota from notas where cod_nota=%1").arg(outra)).isEmpty());
    EXPECT_EQ(fr.LbTotal->text(), "1");
}

TEST_F(FrNotasTest, TrocarProdOpensTheReplacementWindow)
{
    TFrNotas* fr = frame();
    ASSERT_TRUE(fr);
    QString titulo;
    {
        WhenModal modal([&](QWidget* w) {
            titulo = w->windowTitle();
            EXPECT_EQ(w, TFTrocar_Produtos::instancia());
            static_cast<QDialog*>(w)->reject();
        });
        fr->BtTrocar->click();
    }
    EXPECT_EQ(titulo, "Troca de Produtos nas Notas");
}

// The windows read the price options from their one owner at each computation.
TEST_F(FrNotasTest, ThePriceOptionIsTheOwnersNow)
{
    db::OpcoesPreco& opcoes = DmConexao->opcoes_preco;
    const db::Precos antes = opcoes.le();
    opcoes.altera(true, false);
    EXPECT_TRUE(documento::com_ipi(documento::Lado::Venda));
    opcoes.altera(false, false);
    EXPECT_FALSE(documento::com_ipi(documento::Lado::Venda));
    opcoes.altera(false, true);
    EXPECT_TRUE(documento::com_ipi(documento::Lado::Compra));
    opcoes.altera(antes.venda, antes.compra);
}
