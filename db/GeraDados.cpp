/*
 * Fills a new database with generated data whose size comes from a scale. Registry rows are
 * inserted one at a time with values from a seeded generator. Each insert's key range is kept as a
 * Faixa. Sales and purchase headers and items are then written by set-based statements, whose
 * foreign keys are arithmetic over those ranges. Finally orders are linked to invoices, and the
 * monthly sales sums are rebuilt. The work depends on one transaction and on keys that run without
 * gaps on a fresh database. It also depends on the generator being called in a fixed order.
 */
#include "db/GeraDados.h"

#include "core/DocNumber.h"
#include "core/InvoiceAmounts.h"
#include "db/Upgrade.h"
#include "platform/fb/Fb.h"

#include <QStringList>
#include <cmath>
#include <random>

namespace db {

Tamanho tamanho(Escala escala)
{
    switch (escala) {
    case Escala::S:
        return {200, 100, 20, 10, 500, 250, 50, 20};
    case Escala::M:
        return {5000, 2000, 100, 40, 20000, 10000, 2000, 500};
    case Escala::L:
        // L breaks out to the return after the switch, which also serves any value outside the
        // four cases.
        break;
    case Escala::XL: // ten times L's customers: where a walk of a list shows
        return {500000, 50000, 1000, 200, 1000000, 500000, 100000, 25000};
    }
    return {50000, 20000, 400, 100, 200000, 100000, 20000, 5000};
}

bool le_escala(const QString& texto, Escala& escala)
{
    // Surrounding blanks and case are ignored, so " xl " reads as XL. On false, escala keeps its
    // value.
    const QString t = texto.trimmed().toUpper();
    if (t == QLatin1String("S"))
        escala = Escala::S;
    else if (t == QLatin1String("M"))
        escala = Escala::M;
    else if (t == QLatin1String("L"))
        escala = Escala::L;
    else if (t == QLatin1String("XL"))
        escala = Escala::XL;
    else
        return false;
    return true;
}

namespace {

const QStringList kNomes = {"ANA",    "JOÃO",   "MARIA",   "JOSÉ",   "ANTÔNIO", "FRANCISCA", "CARLOS",
                            "PAULO",  "LUCAS",  "JULIANA", "MÁRCIA", "MARCOS",  "RAFAEL",    "LUÍS",
                            "PATRÍCIA", "ALINE", "SANDRA", "RODRIGO", "BRUNO",  "CAMILA"};
const QStringList kSobrenomes = {"SILVA",    "SANTOS",  "OLIVEIRA", "SOUZA",     "RODRIGUES", "FERREIRA",
                                 "ALVES",    "PEREIRA", "LIMA",     "GOMES",     "COSTA",     "RIBEIRO",
                                 "MARTINS",  "CARVALHO", "ALMEIDA", "LOPES",     "SOARES",    "FERNANDES",
                                 "VIEIRA",   "BARBOSA", "ROCHA",    "DIAS",      "NASCIMENTO", "ANDRADE",
                                 "MOREIRA",  "NUNES",   "MARQUES",  "MACHADO",   "MENDES",    "FREITAS"};
const QStringList kRamos = {"COMERCIAL",   "DISTRIBUIDORA", "INDÚSTRIA", "METALÚRGICA", "CONSTRUTORA",
                            "AUTO PEÇAS",  "FERRAGENS",     "ELÉTRICA",  "PLÁSTICOS",   "MÓVEIS"};
const QStringList kSufixos = {"LTDA", "S/A", "ME", "EIRELI"};

struct Cidade
{
    const char* nome;
    const char* uf;
    int cep; // first five digits
    int ddd;
};
const Cidade kCidades[] = {
    {"SÃO PAULO", "SP", 1000, 11},      {"CAMPINAS", "SP", 13000, 19},      {"SANTOS", "SP", 11000, 13},
    {"RIBEIRÃO PRETO", "SP", 14000, 16}, {"SOROCABA", "SP", 18000, 15},     {"RIO DE JANEIRO", "RJ", 20000, 21},
    {"NITERÓI", "RJ", 24000, 21},       {"BELO HORIZONTE", "MG", 30000, 31}, {"UBERLÂNDIA", "MG", 38400, 34},
    {"CURITIBA", "PR", 80000, 41},      {"LONDRINA", "PR", 86000, 43},      {"PORTO ALEGRE", "RS", 90000, 51},
    {"CAXIAS DO SUL", "RS", 95000, 54}, {"FLORIANÓPOLIS", "SC", 88000, 48}, {"JOINVILLE", "SC", 89200, 47},
    {"GOIÂNIA", "GO", 74000, 62},       {"SALVADOR", "BA", 40000, 71},      {"RECIFE", "PE", 50000, 81},
    {"FORTALEZA", "CE", 60000, 85},     {"BRASÍLIA", "DF", 70000, 61}};
const QStringList kRuas = {"RUA DAS FLORES",  "AVENIDA BRASIL",       "RUA SÃO JOSÉ",     "RUA SETE DE SETEMBRO",
                           "AVENIDA PAULISTA", "RUA XV DE NOVEMBRO",  "RUA DOM PEDRO II", "AVENIDA GETÚLIO VARGAS",
                           "RUA TIRADENTES",  "RUA DA INDEPENDÊNCIA"};
const QStringList kBairros = {"CENTRO", "JARDIM AMÉRICA", "VILA NOVA", "DISTRITO INDUSTRIAL", "BELA VISTA",
                              "SANTA CRUZ"};
const QStringList kProdutos = {"PARAFUSO SEXTAVADO", "PORCA SEXTAVADA",   "ARRUELA LISA",  "BARRA ROSCADA",
                               "CHAPA DE AÇO",       "TUBO GALVANIZADO",  "CANTONEIRA",    "PERFIL U",
                               "ABRAÇADEIRA",        "REBITE",            "CABO DE AÇO",   "TELA SOLDADA",
                               "VERGALHÃO",          "ELETRODUTO",        "CONEXÃO PVC",   "REGISTRO ESFERA",
                               "VÁLVULA RETENÇÃO",   "ROLAMENTO",         "CORRENTE",      "MOLA HELICOIDAL"};
const QStringList kMateriais = {"AÇO CARBONO", "INOX", "GALVANIZADO", "ZINCADO", "LATÃO", "ALUMÍNIO"};
const QStringList kBitolas = {"1/4", "5/16", "3/8", "1/2", "5/8", "3/4", "1\"", "6MM", "8MM", "10MM", "12MM", "16MM"};
const QStringList kMedidas = {"UN", "KG", "MT", "M2", "PÇ"};

struct Gerador
{
    explicit Gerador(unsigned semente) : rng(semente) {}
    std::mt19937 rng; // its sequence is fixed by the standard: the same seed, the same data
    // n must be positive. ate(10) gives 0 to 9.
    int ate(int n) { return int(rng() % unsigned(n)); }
    template <class Lista>
    const auto& um(const Lista& l)
    {
        // Works for the C arrays and the QStringLists alike, picking one element uniformly by
        // index.
        return l[ate(int(std::size(l)))];
    }
    QString digitos(int n)
    {
        QString s;
        for (int i = 0; i < n; ++i)
            s += QChar(u'0' + ate(10));
        return s;
    }
    // Both ends are included: valor(50, 50000) gives 0.50 to 500.00.
    double valor(int centavosMin, int centavosMax) { return (centavosMin + ate(centavosMax - centavosMin + 1)) / 100.0; }
};

struct Firma
{
    QString nome, cnpj, ie, endereco, bairro, cidade, uf, cep, fone, email;
};

Firma firma(Gerador& g, bool pessoa)
{
    Firma f;
    // The city is drawn first, and every later draw depends on this order, so reordering draws
    // changes all the data a seed gives.
    const Cidade& c = g.um(kCidades);
    if (pessoa) {
        f.nome = g.um(kNomes) + ' ' + g.um(kSobrenomes) + ' ' + g.um(kSobrenomes);
        QString base = g.digitos(9);
        if (base.count(base.front()) == base.size())
            base[0] = base[0] == u'1' ? u'2' : u'1'; // one digit repeated is never issued
        f.cnpj = core::formatCpf(core::completeCpf(base));
        f.ie = QStringLiteral("ISENTO");
    } else {
        f.nome = g.um(kRamos) + ' ' + g.um(kSobrenomes) + ' ' + g.um(kSobrenomes) + ' ' + g.um(kSufixos);
        // Eight random digits and "0001" form the base that core completes and formats.
        f.cnpj = core::formatCnpj(core::completeCnpj(g.digitos(8) + QStringLiteral("0001")));
        f.ie = g.digitos(3) + '.' + g.digitos(3) + '.' + g.digitos(3) + '.' + g.digitos(3);
    }
    f.endereco = g.um(kRuas) + QStringLiteral(", ") + QString::number(1 + g.ate(2999));
    f.bairro = g.um(kBairros);
    f.cidade = QString::fromUtf8(c.nome);
    f.uf = QString::fromLatin1(c.uf);
    // The city's five-digit start plus up to 899 is zero-padded: 1000 + 234 gives "01234", then a
    // three-digit suffix follows.
    f.cep = QStringLiteral("%1-%2").arg(c.cep + g.ate(900), 5, 10, QChar('0')).arg(g.ate(1000), 3, 10, QChar('0'));
    // Gives, e.g., "(11) 3123-4567", with the city's DDD and a leading 3.
    f.fone = QStringLiteral("(%1) 3%2-%3").arg(c.ddd).arg(g.digitos(3), g.digitos(4));
    f.email = pessoa ? QString() : QStringLiteral("contato%1@empresa.com.br").arg(g.ate(100000));
    return f;
}

void preenche(fb::Query& q, const Firma& f)
{
    // Names are cut to 60 characters before they are bound.
    q.setParam(QStringLiteral("nome"), f.nome.left(60));
    q.setParam(QStringLiteral("cnpj"), f.cnpj);
    q.setParam(QStringLiteral("insc_estadual"), f.ie);
    q.setParam(QStringLiteral("endereco"), f.endereco);
    q.setParam(QStringLiteral("bairro"), f.bairro);
    q.setParam(QStringLiteral("cidade"), f.cidade);
    q.setParam(QStringLiteral("estado"), f.uf);
    q.setParam(QStringLiteral("cep"), f.cep);
    q.setParam(QStringLiteral("email"), f.email);
}

// Inserts one row per call of `preenche` and returns the first and last keys. On a new
// database they follow each other; the statements below rely on that, so it is checked.
struct Faixa
{
    int primeiro = 0, n = 0;
    QString sql(const QString& hash) const // the key a hash (a non-negative integer) picks
    {
        // With primeiro 10 and n 200, the hash "n" gives (10 + mod(n, 200)), so the keys run 10 to
        // 209 for any non-negative hash.
        return QStringLiteral("(%1 + mod(%2, %3))").arg(primeiro).arg(hash).arg(n);
    }
};

Faixa insere(fb::Transaction& tr, const QString& sql, int n, const std::function<void(fb::Query&, int)>& preenche)
{
    fb::Query q(tr, QStringLiteral("gera"), sql);
    Faixa f;
    for (int i = 0; i < n; ++i) {
        preenche(q, i);
        q.execute();
        // The key is the insert's returned value, column 0 of the statement's result.
        const int chave = q.value(0).toInt();
        if (i == 0)
            f.primeiro = chave;
        else if (chave != f.primeiro + i)
            throw fb::Error(QStringLiteral("As chaves geradas não são consecutivas: o banco de dados não é novo."));
    }
    f.n = n;
    return f;
}

void executa(fb::Transaction& tr, const QString& sql)
{
    fb::Query q(tr, QStringLiteral("gera"), sql);
    // Each call commits at once, so statements done earlier stay written if a later one fails.
    q.execute();
    tr.commit();
}

// 1 .. n (up to 1,000,000) for the set-based inserts: three digits of base 100, each
// join cut as soon as it passes n (a recursive CTE goes only 1024 deep).
QString sequencia(int n)
{
    // d holds 0 to 99, and seq computes a*10000 + b*100 + c + 1. For n = 250, a is only 0, b is 0
    // to 2, and with b = 2 only c < 50 passes, so seq holds exactly 1 to 250.
    return QStringLiteral(
               "with recursive d(i) as (select 0 from rdb$database union all select i + 1 from d where i < 99),\n"
               " seq(n) as (select cast(a.i * 10000 + b.i * 100 + c.i + 1 as integer) from d a"
               " join d b on a.i * 10000 + b.i * 100 < %1 join d c on a.i * 10000 + b.i * 100 + c.i < %1"
               " where a.i * 10000 < %1)\n")
        .arg(n);
}

// A spread of the integer expression `x` (below 100,000,000) over 0 .. 2^31: the
// statements are in dialect 1, whose integer products overflow past 2^31.
QString mistura(const QString& x, int primo)
{
    // mod(x, 99991) is at most 99,990. With primo 7919 the product stays below 800,000,000, so the
    // sum fits under 2^31 before the outer mod.
    return QStringLiteral("mod(mod(%1, 99991) * %2 + mod(%1, 7), 2147483647)").arg(x).arg(primo);
}

struct Documentos
{
    QString cabecalho, itens, chave, pessoa; // tables, key, customer or supplier column
    bool venda, pedido;
    bool com_ipi = false; // the side's price option: prices include IPI
};

// One kind's headers and items, by statements over a sequence: headers spread over three
// years in number order, 1 to 8 items each (30 for one in fifty).
void gera_documentos(fb::Transaction& tr, const Documentos& d, int n, const Faixa& empresas, const Faixa& pessoas,
                     const Faixa& naturezas, const Faixa& transportadoras, const Faixa& produtos, int semente)
{
    // With three companies, rows 1, 4, 7 go to one company (first + mod(n, 3)) and get numbers 1,
    // 2, 3. Each company's numbers thus run from 1 without gaps.
    const QString num = QStringLiteral("cast(floor((n - 1) / %1) + 1 as integer)").arg(empresas.n);
    // The 1080.0 forces decimal division. Row 1 is on day 0, and with 200 headers row 101 falls
    // 540 days later.
    const QString emissao = QStringLiteral("cast('2024-01-01' as date) + floor((n - 1) * 1080.0 / %1)").arg(n);
    const QString frete = d.venda && !d.pedido ? QStringLiteral("mod(n, 3)") : QStringLiteral("1 + mod(n, 3)");
    QString colunas = QStringLiteral(
        "num_%1, cod_empresa, %2, cod_natureza, data_emissao, cod_transportadora, placa, estado_placa, frete,"
        " quantidade, especie, marca, peso_bruto, peso_liquido, icms, base_reduzida_icms, valor_frete, valor_seguro,"
        " outras_despesas, casas_decimais, faturas, fatura1_numero, fatura1_venc, fatura1_valor, fatura2_valor,"
        " fatura3_valor")
                          .arg(d.pedido ? "pedido" : "nota", d.pessoa);
    // Multi-argument arg replaces every occurrence. %1 (the number) also fills fatura1_numero, and
    // %5 (the emission date) also sets the due date 30 days on. One header in five gets carrier
    // -1.
    QString valores = QStringLiteral(
                          "%1, %2, %3, %4, %5, case when mod(n, 5) = 0 then -1 else %6 end, 'ABC-1234', 'SP', %7,"
                          " 1 + mod(n, 20), 'CAIXA', 'ALVORADA', 10 + mod(n, 90), 8 + mod(n, 80),"
                          " case when mod(n, 4) = 0 then 12 else 18 end,"
                          " case when mod(n, 10) = 0 then 33.333 else 0 end, mod(n, 7) * 10, 0, 0, 2, 1, %1, %5 + 30, 0, 0, 0")
                          .arg(num, empresas.sql(QStringLiteral("n")),
                               pessoas.sql(mistura(QStringLiteral("n + %1").arg(semente), 7919)),
                               naturezas.sql(QStringLiteral("n")), emissao,
                               transportadoras.sql(QStringLiteral("n * 13")), frete);
    // What the windows write: a CASE over literals of different lengths gives the longer
    // one's CHAR type, which would pad 'REVENDA' with blanks; instalments not in use hold
    // no number or date, 0 and, on invoices, "N".
    if (d.venda) {
        colunas += QStringLiteral(", tipo_cliente, st, icms_st, base_icms_st");
        valores += QStringLiteral(", case when mod(n, 3) = 0 then cast('CONSUMIDOR' as varchar(12))"
                                  " else cast('REVENDA' as varchar(12)) end, 'N', 0, 0");
    }
    if (!d.pedido) {
        colunas += QStringLiteral(", fatura1_pago, fatura2_pago, fatura3_pago");
        // Invoices before the cut-off date are paid, except every tenth one. The other two
        // instalments stay unpaid.
        valores += QStringLiteral(", case when %1 < cast('2026-10-01' as date) and mod(n, 10) <> 0"
                                  " then 'S' else 'N' end, 'N', 'N'")
                       .arg(emissao);
    }
    if (d.venda && !d.pedido) {
        colunas += QStringLiteral(", comissao, data_saida, valor_icms");
        valores += QStringLiteral(", mod(n, 5), %1, 0").arg(emissao);
    }
    if (d.pedido)
        colunas += QStringLiteral(", cod_nota"), valores += QStringLiteral(", -1");
    executa(tr, QStringLiteral("insert into %1 (%2)\n%3select %4 from seq")
                    .arg(d.cabecalho, colunas, sequencia(n), valores));

    // Key 50 gives 30 items. Key 13 gives 1 + mod(91, 8) = 4 items.
    const QString quantos = QStringLiteral("case when mod(h.%1, 50) = 0 then 30 else 1 + mod(h.%1 * 7, 8) end").arg(d.chave);
    // The seed shifts the spread, and with keys up to about 1,000,000 the expression stays below
    // mistura's 100,000,000 limit.
    const QString produto = produtos.sql(mistura(QStringLiteral("h.%1 * 31 + t.i * 7 + %2").arg(d.chave).arg(semente), 7907));
    // Purchase items take the products' _compra prices, IPI, ST and CF columns.
    const QString venda = d.venda ? QString() : QStringLiteral("_compra");
    // The outer join keeps the server from scanning the documents once per product: each
    // item's product is then read by its key (every product picked exists).
    executa(tr, QStringLiteral("insert into %1 (%2, cod_produto, quantidade, preco, ipi, st, cf, medida, ordem_compra,"
                               " insumos%3)\n"
                               "with recursive t(i) as (select 0 from rdb$database union all select i + 1 from t"
                               " where i < 29)\n"
                               "select h.%2, p.cod_produto, 1 + mod(h.%2 + t.i * 3, 40), p.preco%4, p.ipi%4, p.st%4,"
                               " p.cf%4, p.medida, case when mod(h.%2, 4) = 0 then 'OC' || h.%2 else '' end,"
                               " p.insumos%5\n"
                               "from %6 h join t on t.i < %7 left join produtos p on p.cod_produto = %8")
                    .arg(d.itens, d.chave, d.pedido ? QStringLiteral(", op") : QString(), venda,
                         d.pedido ? QStringLiteral(", ''") : QString(), d.cabecalho, quantos, produto));

    // The one instalment takes the document's value (products and IPI as the documents sum
    // them under the side's price option); sales invoices keep their ICMS.
    const core::SqlItem item = core::sql_item(d.com_ipi, QStringLiteral("i"));
    const QString total = QStringLiteral("sum(%1) + sum(%2)").arg(item.total, item.total_ipi);
    QString atualiza = QStringLiteral("fatura1_valor = round(s.total, 2)");
    if (d.venda && !d.pedido)
        atualiza += QStringLiteral(", valor_icms = round(s.produtos * h.icms / 100, 2)");
    // Runs after the items exist, since it sums them per document. Sales invoices also get ICMS at
    // the header's rate on the product sum.
    executa(tr, QStringLiteral("merge into %1 h using (select i.%2, %3 as total, sum(%4) as produtos"
                               " from %5 i group by i.%2) s on h.%2 = s.%2\n"
                               "when matched then update set %6")
                    .arg(d.cabecalho, d.chave, total, item.total, d.itens, atualiza));
}

} // namespace

void gera_dados(fb::Connection& db, Escala escala, unsigned semente, const std::function<void(const QString&)>& progresso)
{
    // Reports progress only when a callback was given.
    const auto diz = [&](const QString& texto) {
        if (progresso)
            progresso(texto);
    };
    const Tamanho t = tamanho(escala);
    Gerador g(semente);
    // Registries share this transaction and are committed together. After that, every executa call
    // commits its own statement.
    fb::Transaction tr(db, QStringLiteral("gera_dados"));

    diz(QStringLiteral("Cadastros"));
    const QStringList nomesEmpresas = {"METALÚRGICA ALVORADA LTDA", "ALVORADA DISTRIBUIDORA", "ALVORADA SUL COMERCIAL"};
    // Three companies, so every document's company is first + mod(n, 3).
    const Faixa empresas = insere(tr, "insert into empresas (nome) values (:nome) returning cod_empresa",
                                  int(nomesEmpresas.size()),
                                  [&](fb::Query& q, int i) { q.setParam(QStringLiteral("nome"), nomesEmpresas[i]); });
    const Faixa representantes =
        insere(tr, "insert into representantes (nome, comissao) values (:nome, :comissao) returning cod_representante",
               12, [&](fb::Query& q, int) {
                   q.setParam(QStringLiteral("nome"), g.um(kNomes) + ' ' + g.um(kSobrenomes));
                   q.setParam(QStringLiteral("comissao"), 1 + g.ate(5));
               });
    struct Natureza
    {
        int cfop;
        const char* nome;
        const char* venda;
    };
    const Natureza naturezas[] = {{5101, "VENDA DE PRODUÇÃO DO ESTABELECIMENTO", "S"},
                                  {5102, "VENDA DE MERCADORIA ADQUIRIDA", "S"},
                                  {6101, "VENDA DE PRODUÇÃO - FORA DO ESTADO", "S"},
                                  {6102, "VENDA DE MERCADORIA - FORA DO ESTADO", "S"},
                                  {1101, "COMPRA PARA INDUSTRIALIZAÇÃO", "N"},
                                  {1102, "COMPRA PARA COMERCIALIZAÇÃO", "N"},
                                  {5910, "REMESSA EM BONIFICAÇÃO", "N"}};
    const Faixa todasNaturezas = insere(
        tr, "insert into naturezas (cfop, natureza, venda) values (:cfop, :natureza, :venda) returning cod_natureza",
        int(std::size(naturezas)), [&](fb::Query& q, int i) {
            q.setParam(QStringLiteral("cfop"), naturezas[i].cfop);
            q.setParam(QStringLiteral("natureza"), QString::fromUtf8(naturezas[i].nome));
            q.setParam(QStringLiteral("venda"), QString::fromLatin1(naturezas[i].venda));
        });
    // The first four natures (CFOP 5101 to 6102) serve sales and the next two serve purchases. The
    // seventh is inserted but given to no document. This relies on insere having checked that the
    // keys are consecutive.
    const Faixa vendas{todasNaturezas.primeiro, 4};
    const Faixa compras{todasNaturezas.primeiro + 4, 2};
    struct Aliquota
    {
        const char* nome;
        double icms, base;
    };
    const Aliquota aliquotas[] = {{"SP 18%", 18, 0}, {"SUL 12%", 12, 0}, {"NORTE 7%", 7, 0}, {"RED 33%", 18, 33.333},
                                  {"ST 18%", 18, 0}};
    // The returned range is not needed, since no generated statement picks a rate.
    insere(tr, "insert into icms (nome, icms, base_reduzida) values (:nome, :icms, :base) returning cod_icms",
           int(std::size(aliquotas)), [&](fb::Query& q, int i) {
               q.setParam(QStringLiteral("nome"), QString::fromLatin1(aliquotas[i].nome));
               q.setParam(QStringLiteral("icms"), aliquotas[i].icms);
               q.setParam(QStringLiteral("base"), aliquotas[i].base);
           });
    // Species are not referred to by key, so they are inserted without going through insere.
    for (const char* especie : {"CAIXA", "FARDO", "VOLUME", "PALETE"}) {
        fb::Query q(tr, QStringLiteral("gera"), QStringLiteral("insert into especies (nome) values (:nome)"));
        q.setParam(QStringLiteral("nome"), QString::fromLatin1(especie));
        q.execute();
    }

    const Faixa clientes = insere(
        tr,
        "insert into clientes (nome, responsavel, cnpj, insc_estadual, endereco, bairro, cidade, estado, cep, fone1,"
        " email, cod_representante, comissao_representante) values (:nome, :responsavel, :cnpj, :insc_estadual,"
        " :endereco, :bairro, :cidade, :estado, :cep, :fone1, :email, :cod_representante, :comissao) returning cod_cliente",
        t.clientes, [&](fb::Query& q, int) {
            // g.ate(10) < 4 makes about four customers in ten people with a CPF, and the rest
            // companies.
            const Firma f = firma(g, g.ate(10) < 4);
            preenche(q, f);
            q.setParam(QStringLiteral("responsavel"), g.um(kNomes) + ' ' + g.um(kSobrenomes));
            q.setParam(QStringLiteral("fone1"), f.fone);
            // Representatives' keys are consecutive, so any of the 12 can be drawn from the range.
            q.setParam(QStringLiteral("cod_representante"), representantes.primeiro + g.ate(representantes.n));
            q.setParam(QStringLiteral("comissao"), 1 + g.ate(5));
        });
    const Faixa fornecedores =
        insere(tr,
               "insert into fornecedores (nome, responsavel, cnpj, insc_estadual, endereco, bairro, cidade, estado, cep,"
               " fone1, email) values (:nome, :responsavel, :cnpj, :insc_estadual, :endereco, :bairro, :cidade,"
               " :estado, :cep, :fone1, :email) returning cod_fornecedor",
               t.fornecedores, [&](fb::Query& q, int) {
                   const Firma f = firma(g, false);
                   preenche(q, f);
                   q.setParam(QStringLiteral("responsavel"), g.um(kNomes) + ' ' + g.um(kSobrenomes));
                   q.setParam(QStringLiteral("fone1"), f.fone);
               });
    const Faixa transportadoras = insere(
        tr,
        "insert into transportadoras (nome, cnpj, insc_estadual, endereco, bairro, cidade, estado, cep, fone, email,"
        " placa, estado_placa) values (:nome, :cnpj, :insc_estadual, :endereco, :bairro, :cidade, :estado, :cep, :fone,"
        " :email, :placa, :estado_placa) returning cod_transportadora",
        t.transportadoras, [&](fb::Query& q, int) {
            Firma f = firma(g, false);
            f.nome = QStringLiteral("TRANSPORTES ") + g.um(kSobrenomes) + ' ' + g.um(kSufixos);
            preenche(q, f);
            q.setParam(QStringLiteral("fone"), f.fone);
            QString placa;
            for (int i = 0; i < 3; ++i)
                placa += QChar(u'A' + g.ate(26));
            // Three letters, a dash and four digits, e.g. "QWE-1234".
            q.setParam(QStringLiteral("placa"), placa + '-' + g.digitos(4));
            q.setParam(QStringLiteral("estado_placa"), f.uf);
        });
    const Faixa produtos = insere(
        tr,
        "insert into produtos (codigo, nome, medida, peso, quantidade, insumos, preco, ipi, st, cf, preco_compra,"
        " ipi_compra, st_compra, cf_compra) values (:codigo, :nome, :medida, :peso, :quantidade, :insumos, :preco,"
        " :ipi, '000', :cf, :preco_compra, :ipi, '000', :cf) returning cod_produto",
        t.produtos, [&](fb::Query& q, int i) {
            // The code is the row number padded to six digits: i = 0 gives P000001.
            q.setParam(QStringLiteral("codigo"), QStringLiteral("P%1").arg(i + 1, 6, 10, QChar('0')));
            q.setParam(QStringLiteral("nome"), QStringLiteral("%1 %2 %3 X %4MM")
                                                   .arg(g.um(kProdutos), g.um(kMateriais), g.um(kBitolas))
                                                   .arg(10 * (1 + g.ate(40))));
            q.setParam(QStringLiteral("medida"), g.um(kMedidas));
            // Weights run from 0.001 to 5.0.
            q.setParam(QStringLiteral("peso"), g.valor(1, 5000) / 10);
            q.setParam(QStringLiteral("quantidade"), g.ate(5000));
            const double preco = g.valor(50, 50000);
            q.setParam(QStringLiteral("preco"), preco);
            // Inputs cost 40% to 69% of the price, and the purchase price below is 50% to 69%,
            // both rounded to cents. The same :ipi and :cf fill the sale and purchase columns.
            q.setParam(QStringLiteral("insumos"), std::round(preco * (40 + g.ate(30))) / 100);
            q.setParam(QStringLiteral("preco_compra"), std::round(preco * (50 + g.ate(20))) / 100);
            q.setParam(QStringLiteral("ipi"), 5 * g.ate(4));
            q.setParam(QStringLiteral("cf"), QStringLiteral("7318") + g.digitos(4));
        });
    // Commits every registry before the set-based statements, which read them through the ranges.
    tr.commit();

    // The sums of the items sold per month would be kept item by item as they go in; they
    // are added up once at the end instead, by the upgrade's own statement.
    const bool vendasMes = temVendasMes(db);
    const QStringList gatilhos{QStringLiteral("AIUD_ITENS_VENDAS_MES"), QStringLiteral("AIUD_NOTAS_VENDAS_MES")};
    // Turning the triggers on or off is committed right away by executa, one trigger at a time.
    const auto ativa = [&](bool sim) {
        for (const QString& g : gatilhos)
            executa(tr, QStringLiteral("alter trigger %1 %2").arg(g, sim ? QStringLiteral("active") : QStringLiteral("inactive")));
    };
    if (vendasMes)
        ativa(false);

    // Keeping the offset under 1000 holds the expressions passed to mistura below its limit.
    const int s = int(semente % 1000);
    bool ipi_venda = false, ipi_compra = false;
    {
        fb::Query q(tr, QStringLiteral("opcoes"), QStringLiteral("select com_ipi, com_ipi_compra from opcoes"));
        q.open();
        // Without an options row, both sides use prices without IPI.
        if (!q.isEmpty()) {
            ipi_venda = q.asString(QStringLiteral("com_ipi")).trimmed() == QLatin1String("S");
            ipi_compra = q.asString(QStringLiteral("com_ipi_compra")).trimmed() == QLatin1String("S");
        }
        q.close();
    }
    diz(QStringLiteral("Notas de saída"));
    // Sales invoices are generated before sales orders, which the linking update below relies on.
    gera_documentos(tr, {"notas", "itens", "cod_nota", "cod_cliente", true, false, ipi_venda}, t.notas, empresas, clientes, vendas,
                    transportadoras, produtos, s);
    diz(QStringLiteral("Pedidos de saída"));
    gera_documentos(tr, {"pedidos", "itens_pedidos", "cod_pedido", "cod_cliente", true, true, ipi_venda}, t.pedidos, empresas,
                    clientes, vendas, transportadoras, produtos, s);
    diz(QStringLiteral("Notas de compra"));
    gera_documentos(tr, {"notas_compras", "itens_compras", "cod_nota", "cod_fornecedor", false, false, ipi_compra},
                    t.notas_compras, empresas, fornecedores, compras, transportadoras, produtos, s);
    diz(QStringLiteral("Pedidos de compra"));
    gera_documentos(tr, {"pedidos_compras", "itens_pedidos_compras", "cod_pedido", "cod_fornecedor", false, true, ipi_compra},
                    t.pedidos_compras, empresas, fornecedores, compras, transportadoras, produtos, s);

    // Two orders in three were passed into the invoice of the same position.
    executa(tr, QStringLiteral("update pedidos p set cod_nota = (select n.cod_nota from notas n where n.cod_nota ="
                               " p.cod_pedido - %1 + %2) where mod(p.cod_pedido, 3) <> 0")
                    .arg(QStringLiteral("(select min(cod_pedido) from pedidos)"),
                         QStringLiteral("(select min(cod_nota) from notas)")));
    // An order with no invoice at its position gets null from the subquery and is set back to -1
    // here.
    executa(tr, QStringLiteral("update pedidos set cod_nota = -1 where cod_nota is null"));
    if (vendasMes) {
        diz(QStringLiteral("Vendas por produto e mês"));
        // Clears the table, then fills it by running the data statements of the upgrade script
        // that introduced it.
        executa(tr, QStringLiteral("delete from vendas_produtos_mes"));
        for (const QString& sql : leScript(scriptVersao(versaoVendasMes())).dados)
            executa(tr, sql);
        // Reactivated only after the sums are rebuilt, so later edits keep them current.
        ativa(true);
    }
}

} // namespace db
