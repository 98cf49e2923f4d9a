#pragma once
// One started program per suite over a database with companies, customers and products
// with stock, and what the sales invoice tests share: reading stock and items as
// committed or as the open invoice sees them, a header to save, and a second user.
#include "app/F_Principal.h"
#include "core/QStringPrinter.h"
#include "db/Database.h"
#include "db/Dm_Conexao.h"
#include "patterns/Documento.h"
#include "platform/fb/Fb.h"
#include "sales/notas/Dm_Notas.h"
#include "sales/pedidos/Dm_Pedidos.h"
#include "support/AppFixture.h"
#include "support/TestDb.h"

#include <QDate>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

class NotasTest : public ::testing::Test
{
public:
    static void SetUpTestSuite()
    {
        s_fx = new testsupport::AppFixture("notas");
        s_fx->startMainWindow();
        s_cliente = insere("insert into clientes (nome, comissao_representante) values ('CLIENTE NOTA', 2) "
                           "returning cod_cliente");
    }
    static void TearDownTestSuite()
    {
        delete s_fx;
        s_fx = nullptr;
    }

protected:
    // Whatever a test left open in the document transaction goes.
    void TearDown() override { DmConexao->Trans_Notas.rollback(); }

public:
    static void exec(const QString& sql) { s_fx->exec(sql); }
    static QStringList rows(const QString& sql) { return testsupport::AppFixture::rows(sql); }
    // Runs an "insert ... returning <key>" in the update transaction, commits, returns the key.
    static int insere(const QString& sql)
    {
        fb::Query q(DmConexao->Trans_Update, "insere", sql);
        q.execute();
        const int cod = q.value(0).toInt();
        DmConexao->Trans_Update.commit();
        return cod;
    }
    // A company and a product of their own for each test, so tests do not meet.
    static int empresa(const QString& nome)
    {
        return insere(QStringLiteral("insert into empresas (nome) values ('%1') returning cod_empresa").arg(nome));
    }
    static int produto(const QString& nome, double estoque)
    {
        return insere(QStringLiteral("insert into produtos (nome, codigo, quantidade, preco, ipi) "
                                     "values ('%1', '%2', %3, 10, 0) returning cod_produto")
                          .arg(nome, nome.left(10))
                          .arg(estoque));
    }
    static documento::Item item(int cod_produto, double quantidade, double preco = 10, double ipi = 0)
    {
        documento::Item i;
        i.cod_produto = cod_produto;
        i.quantidade = quantidade;
        i.preco = preco;
        i.ipi = ipi;
        i.medida = "UN";
        return i;
    }

    // Stock as committed, and as the invoice being edited sees it (its own moves included).
    static double estoque(int cod_produto)
    {
        return rows(QStringLiteral("select quantidade from produtos where cod_produto=%1").arg(cod_produto))
            .value(0)
            .toDouble();
    }
    static double estoque_na_nota(int cod_produto)
    {
        fb::Query q(DmConexao->Trans_Notas, "estoque", "select quantidade from produtos where cod_produto=:c");
        q.setInt("c", cod_produto);
        q.open();
        return q.asDouble("quantidade");
    }
    // The items of an invoice, "cod_produto|quantidade" in cod_item order: committed, and
    // as the invoice being edited sees them.
    static QStringList itens(int cod_nota)
    {
        return rows(QStringLiteral("select cod_produto, quantidade from itens where cod_nota=%1 order by cod_item")
                        .arg(cod_nota));
    }
    static QStringList itens_na_nota(int cod_nota, fb::Transaction& tr = DmConexao->Trans_Notas)
    {
        fb::Query q(tr, "itens", "select cod_produto, quantidade from itens where cod_nota=:c order by cod_item");
        q.setInt("c", cod_nota);
        q.open();
        QStringList out;
        for (bool ok = q.first(); ok; ok = q.next())
            out << q.asString("cod_produto") + "|" + q.asString("quantidade");
        return out;
    }
    // Runs f, which must fail; returns the failure.
    static fb::Error falha(const std::function<void()>& f)
    {
        try {
            f();
        } catch (const fb::Error& e) {
            return e;
        }
        ADD_FAILURE() << "no failure";
        return fb::Error({});
    }
    static QString linha(int cod_produto, double quantidade)
    {
        return QString::number(cod_produto) + "|" + QString::number(quantidade);
    }

    // The header columns a saved invoice (or order: its number's column) needs; the others
    // stay null.
    static std::function<void(fb::Query&)> cabecalho(int cod_empresa, int numero, const char* coluna = "NUM_NOTA")
    {
        return [=](fb::Query& q) {
            q.setInt("COD_EMPRESA", cod_empresa);
            q.setInt(coluna, numero);
            q.setInt("COD_CLIENTE", s_cliente);
            q.setText("TIPO_CLIENTE", "CONSUMIDOR");
            q.setInt("COD_NATUREZA", -1);
            q.setInt("COD_TRANSPORTADORA", -1);
            q.setDate("DATA_EMISSAO", QDate(2024, 5, 2));
            q.setInt("FATURAS", 0);
            q.setInt("CASAS_DECIMAIS", 2);
            q.setText("ST", "N");
        };
    }
    // A committed invoice with these items, through the document as a clerk would save it.
    static int nota(int cod_empresa, int numero, const QList<documento::Item>& itens = {})
    {
        return salvo(DmNotas->documento, cabecalho(cod_empresa, numero), itens);
    }
    // A committed sales order, through its document as the order window saves it.
    static int pedido(int cod_empresa, int numero, const QList<documento::Item>& itens = {})
    {
        return salvo(DmPedidos->documento, cabecalho(cod_empresa, numero, "NUM_PEDIDO"), itens);
    }
    static int salvo(documento::TDocumento& doc, const std::function<void(fb::Query&)>& cabecalho,
                     const QList<documento::Item>& itens)
    {
        for (const auto& i : itens)
            doc.insere_item(documento::kChaveTrabalho, i);
        return doc.grava_novo(cabecalho);
    }

    // A second user of the same database: its own connection, and the invoice document
    // over the very statements of TDmNotas, each in its own transaction's twin.
    struct OutroUsuario
    {
        fb::Connection db;
        fb::Transaction leitura{db, "Transaction", true};
        fb::Transaction update{db, "Trans_Update"};
        fb::Transaction notas{db, "Trans_Notas"};
        std::vector<std::unique_ptr<fb::Query>> queries;
        std::unique_ptr<documento::TDocumento> doc;

        // Over the invoice's statements, or those of another document kind (orders).
        explicit OutroUsuario(const documento::TDocumento& modelo = DmNotas->documento)
        {
            db::open(db, s_fx->database());
            documento::Definicao d = modelo.def();
            d.transacao = &notas;
            for (fb::Query** q :
                 {&d.le, &d.insere, &d.altera, &d.repoe_itens, &d.existe, &d.proximo, &d.itens, &d.totais_com_ipi,
                  &d.totais_sem_ipi, &d.insere_item, &d.altera_item, &d.apaga_item, &d.le_item, &d.move_estoque,
                  &d.itens_do_documento, &d.apaga_itens, &d.apaga, &d.apaga_restos, &d.estado, &d.trava_estado})
                *q = copia(*q);
            for (fb::Query*& q : d.desvincula)
                q = copia(q);
            doc = std::make_unique<documento::TDocumento>(d);
        }
        fb::Query* copia(fb::Query* q)
        {
            if (!q)
                return nullptr;
            fb::Transaction* tr = &notas;
            if (&q->transaction() == &DmConexao->Transaction)
                tr = &leitura;
            else if (&q->transaction() == &DmConexao->Trans_Update)
                tr = &update;
            queries.push_back(std::make_unique<fb::Query>(*tr, q->name(), q->sqlText()));
            return queries.back().get();
        }
    };

    static testsupport::AppFixture* s_fx;
    static int s_cliente;
};

inline testsupport::AppFixture* NotasTest::s_fx = nullptr;
inline int NotasTest::s_cliente = -1;
