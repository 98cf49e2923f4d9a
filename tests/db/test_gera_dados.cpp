// Generated data: the sizes of its scale, documents whose items and links point at rows
// that exist, taxpayer numbers that pass the program's own checks, and the same data for
// the same seed.
#include "core/DocNumber.h"
#include "db/Dm_Conexao.h"
#include "db/GeraDados.h"
#include "support/TestDb.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace {

struct Banco
{
    explicit Banco(unsigned semente)
    {
        const QString name = testsupport::freshDatabase(QStringLiteral("gera%1").arg(semente));
        cx = std::make_unique<TDmConexao>([name] { return name; });
        db::gera_dados(cx->Db, db::Escala::S, semente);
    }
    QVariantList linha(const QString& sql) const
    {
        fb::Query q(cx->Transaction, "q", sql);
        q.open();
        QVariantList out;
        for (int i = 0; i < q.fieldCount(); ++i)
            out << q.value(i);
        return out;
    }
    QStringList coluna(const QString& sql) const
    {
        fb::Query q(cx->Transaction, "q", sql);
        QStringList out;
        for (q.open(); !q.eof(); q.next())
            out << q.value(0).toString();
        return out;
    }
    int conta(const QString& sql) const { return linha(sql).value(0).toInt(); }
    std::unique_ptr<TDmConexao> cx;
};

} // namespace

// One generated database for the suite: building one takes seconds.
class GeraDados : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { s_banco = new Banco(3); }
    static void TearDownTestSuite()
    {
        delete s_banco;
        s_banco = nullptr;
    }
    static Banco* s_banco;
};
Banco* GeraDados::s_banco = nullptr;

TEST_F(GeraDados, ScaleSizesLinksAndTaxpayerNumbers)
{
    const Banco& b = *s_banco;
    const db::Tamanho t = db::tamanho(db::Escala::S);
    struct Caso
    {
        const char* tabela;
        int linhas;
    };
    const Caso casos[] = {{"clientes", t.clientes},     {"produtos", t.produtos},
                          {"fornecedores", t.fornecedores}, {"transportadoras", t.transportadoras},
                          {"notas", t.notas},           {"pedidos", t.pedidos},
                          {"notas_compras", t.notas_compras}, {"pedidos_compras", t.pedidos_compras}};
    for (const Caso& c : casos)
        EXPECT_EQ(b.conta(QStringLiteral("select count(*) from %1").arg(c.tabela)), c.linhas) << c.tabela;

    struct Itens
    {
        const char* cabecalho;
        const char* itens;
        const char* chave;
    };
    const Itens documentos[] = {{"notas", "itens", "cod_nota"},
                                {"pedidos", "itens_pedidos", "cod_pedido"},
                                {"notas_compras", "itens_compras", "cod_nota"},
                                {"pedidos_compras", "itens_pedidos_compras", "cod_pedido"}};
    for (const Itens& d : documentos) {
        SCOPED_TRACE(d.itens);
        // Every document has 1 to 30 items; every item a product; no item is orphaned.
        const QVariantList r = b.linha(QStringLiteral("select min(k), max(k), count(*) from (select h.%1, count(i.%1) as k"
                                                      " from %2 h left join %3 i on i.%1 = h.%1 group by h.%1)")
                                           .arg(d.chave, d.cabecalho, d.itens));
        EXPECT_GE(r[0].toInt(), 1);
        EXPECT_LE(r[1].toInt(), 30);
        EXPECT_EQ(b.conta(QStringLiteral("select count(*) from %1 i left join produtos p on p.cod_produto = i.cod_produto"
                                         " left join %2 h on h.%3 = i.%3 where p.cod_produto is null or h.%3 is null")
                              .arg(d.itens, d.cabecalho, d.chave)),
                  0);
        // Each instalment holds the document's value.
        EXPECT_EQ(b.conta(QStringLiteral("select count(*) from %1 where fatura1_valor <= 0").arg(d.cabecalho)), 0);
    }
    EXPECT_EQ(b.conta("select count(*) from notas n left join clientes c on c.cod_cliente = n.cod_cliente"
                      " left join empresas e on e.cod_empresa = n.cod_empresa where c.cod_cliente is null"
                      " or e.cod_empresa is null"),
              0);
    EXPECT_EQ(b.conta("select max(k) from (select count(*) as k from itens group by cod_nota)"), 30);
    // A number is used once per company.
    EXPECT_EQ(b.conta("select count(*) from (select cod_empresa, num_nota from notas group by 1, 2 having count(*) > 1)"),
              0);
    // Orders not passed say -1; the others point at an invoice that exists.
    EXPECT_EQ(b.conta("select count(*) from pedidos p left join notas n on n.cod_nota = p.cod_nota"
                      " where p.cod_nota <> -1 and n.cod_nota is null"),
              0);
    EXPECT_GT(b.conta("select count(*) from pedidos where cod_nota = -1"), 0);
    EXPECT_GT(b.conta("select count(*) from pedidos where cod_nota <> -1"), 0);
    // Invoices over three years, some instalments paid and some not.
    EXPECT_EQ(b.linha("select extract(year from min(data_emissao)), extract(year from max(data_emissao)) from notas"),
              (QVariantList{2024, 2026}));
    EXPECT_GT(b.conta("select count(*) from notas where fatura1_pago = 'S'"), 0);
    EXPECT_GT(b.conta("select count(*) from notas where fatura1_pago = 'N'"), 0);

    int cpf = 0, cnpj = 0;
    for (const QString& numero : b.coluna("select cnpj from clientes union all select cnpj from fornecedores"
                                          " union all select cnpj from transportadoras")) {
        const core::DocCheck c = core::checkDocNumber(numero, core::DocMode::Auto);
        EXPECT_TRUE(c.kind == core::DocCheck::ValidCpf || c.kind == core::DocCheck::ValidCnpj) << numero.toStdString();
        EXPECT_EQ(c.formatted, numero);
        (c.kind == core::DocCheck::ValidCpf ? cpf : cnpj)++;
    }
    EXPECT_GT(cpf, 0);
    EXPECT_GT(cnpj, 0);
    // Accented names went through the database's character set intact.
    EXPECT_GT(b.conta("select count(*) from produtos where nome containing 'AÇO'"), 0);
}

// The rows are as the windows write them: the sale type without padding (an equality in
// SQL ignores trailing blanks, so the test looks at the stored text itself), instalments
// beyond FATURAS with no number or date, 0 and, on invoices, "N".
TEST_F(GeraDados, RowsAreAsTheWindowsWriteThem)
{
    const Banco& b = *s_banco;
    for (const char* tabela : {"notas", "pedidos"}) {
        SCOPED_TRACE(tabela);
        EXPECT_EQ(b.coluna(QStringLiteral("select distinct '[' || tipo_cliente || ']' from %1 order by 1").arg(tabela)),
                  (QStringList{"[CONSUMIDOR]", "[REVENDA]"}));
    }
    for (const char* tabela : {"notas", "pedidos", "notas_compras", "pedidos_compras"}) {
        SCOPED_TRACE(tabela);
        EXPECT_EQ(b.conta(QStringLiteral("select count(*) from %1 where faturas <> 1 or fatura2_numero is not null"
                                         " or fatura2_venc is not null or fatura2_valor is distinct from 0"
                                         " or fatura3_numero is not null or fatura3_venc is not null"
                                         " or fatura3_valor is distinct from 0")
                              .arg(tabela)),
                  0);
    }
    for (const char* tabela : {"notas", "notas_compras"}) {
        SCOPED_TRACE(tabela);
        EXPECT_EQ(b.conta(QStringLiteral("select count(*) from %1 where fatura1_pago is null or fatura1_pago not in"
                                         " ('S', 'N') or fatura2_pago is distinct from 'N'"
                                         " or fatura3_pago is distinct from 'N'")
                              .arg(tabela)),
                  0);
    }
}

TEST_F(GeraDados, TheSameSeedGivesTheSameData)
{
    const QString impressao =
        "select list(nome, '|'), (select sum(quantidade * preco) from itens), (select sum(quantidade * preco)"
        " from itens_pedidos_compras) from (select nome from clientes order by cod_cliente)";
    const Banco outro(3);
    EXPECT_EQ(s_banco->linha(impressao), outro.linha(impressao));
}
