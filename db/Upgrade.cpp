/*
 * Upgrades a database version by version from scripts kept as resources, recording progress in
 * VERSAO_BANCO. atualiza reads the state, makes sure the table and its two rows exist, locks row 0
 * for the whole run, undoes any version left marked in progress, then applies each missing version
 * through aplica. leScript splits each script into structure, data and undo parts. aplica commits
 * the structure with an in-progress mark, then the data with the new version number, and runs the
 * undo part through desfaz if the data fails.
 */
#include "db/Upgrade.h"

#include "db/Database.h"
#include "platform/fb/Fb.h"

#include <QRegularExpression>

namespace db {

namespace {

// One script per version, in order: the version's number is its place here.
const QStringList kScripts{QStringLiteral("001.sql"), QStringLiteral("002.sql"), QStringLiteral("003.sql"),
                          QStringLiteral("004.sql")};

// Marks a load directive: leScript keeps such a line, which it would otherwise drop as a comment,
// and executaParte sends it to carrega.
const QString kCarga = QStringLiteral("-- [carga]");

// The table of versions: row 1 holds the version reached and the version whose structure
// committed without its data; row 0 is only ever locked, by the run in progress.
const QString kCriaTabela = QStringLiteral("CREATE TABLE VERSAO_BANCO (\n"
                                           "  ID SMALLINT NOT NULL,\n"
                                           "  VERSAO INTEGER NOT NULL,\n"
                                           "  EM_ANDAMENTO INTEGER,\n"
                                           "  CONSTRAINT PK_VERSAO_BANCO PRIMARY KEY (ID)\n"
                                           ")");

bool tabelaExiste(fb::Connection& conn, const QString& tabela)
{
    fb::Transaction tr(conn, QStringLiteral("versao"), true);
    // The name must match the catalogue as stored, which is upper case for a table created
    // unquoted.
    fb::Query q(tr, QStringLiteral("tabela"),
                QStringLiteral("select count(*) from rdb$relations where rdb$relation_name = :tabela"));
    q.setText(QStringLiteral("tabela"), tabela);
    q.open();
    return q.value(0).toInt() > 0;
}

void executa(fb::Transaction& tr, const QString& sql, const QHash<QString, QVariant>& params = {})
{
    fb::Query q(tr, QStringLiteral("atualizacao"), sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.setParam(it.key(), it.value());
    q.execute();
}

void preparaTabela(fb::Connection& conn)
{
    if (!tabelaExiste(conn, QStringLiteral("VERSAO_BANCO"))) {
        fb::Transaction tr(conn, QStringLiteral("versao"));
        executa(tr, kCriaTabela);
        tr.commit();
    }
    // A run stopped between the table and its rows left it empty.
    fb::Transaction tr(conn, QStringLiteral("versao"));
    // Each row is inserted only where missing, so this step can repeat on every run.
    for (int id : {0, 1})
        executa(tr,
                QStringLiteral("insert into VERSAO_BANCO (ID, VERSAO) select :id, 0 from rdb$database\n"
                               "where not exists (select 1 from VERSAO_BANCO where ID = :id)"),
                {{QStringLiteral("id"), id}});
    tr.commit();
}

struct Estado
{
    int versao = 0;
    int emAndamento = 0; // 0: none
};

Estado leEstado(fb::Connection& conn)
{
    // A database without the table reads as version 0 with nothing under way, and so does one
    // without row 1.
    if (!tabelaExiste(conn, QStringLiteral("VERSAO_BANCO")))
        return {};
    fb::Transaction tr(conn, QStringLiteral("versao"), true);
    fb::Query q(tr, QStringLiteral("versao"), QStringLiteral("select VERSAO, EM_ANDAMENTO from VERSAO_BANCO where ID = 1"));
    q.open();
    if (q.eof())
        return {};
    return {q.asInt(QStringLiteral("VERSAO")), q.isNull(QStringLiteral("EM_ANDAMENTO")) ? 0 : q.asInt(QStringLiteral("EM_ANDAMENTO"))};
}

// "-- [carga] TABELA (COLUNA, ...) arquivo.csv": the rows of a file carried beside the
// scripts, one a line, its fields separated by ";" in the columns' order.
void carrega(fb::Transaction& tr, const QString& instrucao)
{
    // Group 1 is the table, group 2 the column list, group 3 the file; " TAB (A, B) x.csv" gives
    // TAB, "A, B" and x.csv.
    static const QRegularExpression forma(QStringLiteral(R"(^\s*(\w+)\s*\(([^)]*)\)\s*([\w.-]+)\s*$)"));
    const auto m = forma.match(instrucao.mid(kCarga.size()));
    if (!m.hasMatch())
        throw fb::Error(QStringLiteral("Carga mal escrita no script de atualização: %1").arg(instrucao));
    // Each column becomes a parameter of the same name: "A, B" yields columns A, B and values :A,
    // :B.
    QStringList colunas = m.captured(2).split(QLatin1Char(','));
    QStringList params;
    for (QString& c : colunas) {
        c = c.trimmed();
        params << QLatin1Char(':') + c;
    }
    const QString arquivo = m.captured(3);
    const QByteArray dados = recurso(QStringLiteral(":/db/upgrade/") + arquivo);
    if (dados.isEmpty())
        throw fb::Error(QStringLiteral("O arquivo %1 da atualização não foi encontrado.").arg(arquivo));
    fb::Query q(tr, QStringLiteral("carga"),
                QStringLiteral("insert into %1 (%2) values (%3)")
                    .arg(m.captured(1), colunas.join(QStringLiteral(", ")), params.join(QStringLiteral(", "))));
    // Blank lines, including the empty piece after a final newline, are skipped but still counted,
    // so an error names the file's own line.
    int linha = 0;
    for (const QString& texto : QString::fromUtf8(dados).split(QLatin1Char('\n'))) {
        ++linha;
        if (texto.trimmed().isEmpty())
            continue;
        // Fields are split plainly on ";", so a field cannot hold a semicolon; every value is
        // bound as text.
        const QStringList campos = texto.split(QLatin1Char(';'));
        if (campos.size() != colunas.size())
            throw fb::Error(QStringLiteral("A linha %1 de %2 tem %3 campos; eram esperados %4.")
                                .arg(linha)
                                .arg(arquivo)
                                .arg(campos.size())
                                .arg(colunas.size()));
        for (int i = 0; i < colunas.size(); ++i)
            q.setText(colunas[i], campos[i]);
        q.execute();
    }
}

void executaParte(fb::Transaction& tr, const QStringList& instrucoes)
{
    for (const QString& sql : instrucoes) {
        if (sql.startsWith(kCarga))
            carrega(tr, sql);
        else
            executa(tr, sql);
    }
}

// Sets the in-progress mark to a version, or clears it when :v is bound as null.
const QString kMarca = QStringLiteral("update VERSAO_BANCO set EM_ANDAMENTO = :v where ID = 1");

// Takes away a version's structure, and the mark that it was under way, in one commit.
void desfaz(fb::Connection& conn, int v)
{
    const Script s = leScript(scriptVersao(v));
    fb::Transaction tr(conn, QStringLiteral("desfaz"));
    executaParte(tr, s.desfaz);
    executa(tr, kMarca, {{QStringLiteral("v"), QVariant()}});
    tr.commit();
}

void aplica(fb::Connection& conn, int v, const OpcoesAtualizacao& opcoes)
{
    const Script s = leScript(scriptVersao(v));
    // A script with only an undo part counts as empty.
    if (s.estrutura.isEmpty() && s.dados.isEmpty())
        throw fb::Error(QStringLiteral("O script da versão %1 do banco de dados está vazio.").arg(v));
    {
        fb::Transaction tr(conn, QStringLiteral("estrutura"));
        executaParte(tr, s.estrutura);
        // The mark commits with the structure, so a run killed before the data commit leaves the
        // version in EM_ANDAMENTO for the next run to undo.
        executa(tr, kMarca, {{QStringLiteral("v"), v}});
        tr.commit();
    }
    try {
        if (opcoes.aposEstrutura)
            opcoes.aposEstrutura(v);
        // One consistent state: what the data part reads and what it replaces are the same
        // rows, while other programs may be writing.
        fb::Transaction tr(conn, QStringLiteral("dados"), false, fb::Isolation::Snapshot);
        executaParte(tr, s.dados);
        // VERSAO rises and the mark clears in the data's own commit, so a version counts only once
        // its data is in.
        executa(tr, QStringLiteral("update VERSAO_BANCO set VERSAO = :v, EM_ANDAMENTO = null where ID = 1"),
                {{QStringLiteral("v"), v}});
        tr.commit();
    } catch (...) {
        // The data's own error is the one to tell; a failed undo stays marked, and the next
        // run tries it again.
        try {
            desfaz(conn, v);
        } catch (const fb::Error&) {
        }
        // Rethrows the original exception, whatever its type, including one thrown by
        // aposEstrutura.
        throw;
    }
}

} // namespace

int versaoPrograma()
{
    return int(kScripts.size());
}

QString scriptVersao(int n)
{
    // An out-of-range number gives empty text; leScript turns that into three empty parts, which
    // aplica refuses.
    if (n < 1 || n > kScripts.size())
        return {};
    return QString::fromUtf8(recurso(QStringLiteral(":/db/upgrade/") + kScripts[n - 1]));
}

Script leScript(const QString& texto)
{
    Script s;
    QStringList* parte = nullptr;
    QString atual;
    // Ends the statement being gathered; it joins the current part only when one has begun and it
    // is not blank, so text before the first header is dropped.
    const auto fecha = [&] {
        const QString sql = atual.trimmed();
        atual.clear();
        if (parte && !sql.isEmpty())
            parte->append(sql);
    };
    for (const QString& linha : texto.split(QLatin1Char('\n'))) {
        const QString t = linha.trimmed();
        if (t == QLatin1String("-- [estrutura]") || t == QLatin1String("-- [dados]") || t == QLatin1String("-- [desfaz]")) {
            fecha();
            parte = t.contains(QLatin1String("estrutura")) ? &s.estrutura
                    : t.contains(QLatin1String("dados"))   ? &s.dados
                                                           : &s.desfaz;
        } else if (t == QLatin1String("^")) {
            fecha();
        } else if (t.startsWith(kCarga)) {
            atual += t + QLatin1Char('\n');
        } else if (!t.startsWith(QLatin1String("--"))) {
            // Other lines are kept untrimmed, so the statement keeps its layout.
            atual += linha + QLatin1Char('\n');
        }
    }
    fecha();
    return s;
}

void acrescentaColunas(fb::Query& insercao, fb::Query& alteracao, const QStringList& colunas)
{
    // Each piece starts with ", " to follow the last column, value or assignment; {A, B} gives ",
    // A, B", ", :A, :B" and ", A=:A, B=:B".
    QString nomes, valores, atribuicoes;
    for (const QString& c : colunas) {
        nomes += QStringLiteral(", ") + c;
        valores += QStringLiteral(", :") + c;
        atribuicoes += QStringLiteral(", %1=:%1").arg(c);
    }
    insercao.setSlot(QStringLiteral("nfe_colunas"), nomes);
    insercao.setSlot(QStringLiteral("nfe_valores"), valores);
    alteracao.setSlot(QStringLiteral("nfe"), atribuicoes);
}

int versao(fb::Connection& conn)
{
    return leEstado(conn).versao;
}

bool temNfe(fb::Connection& conn)
{
    return versao(conn) >= kVersaoNfe;
}

int versaoVendasMes()
{
    // Found by name, so with the present list it is version 3.
    return int(kScripts.indexOf(QStringLiteral("003.sql"))) + 1;
}

bool temVendasMes(fb::Connection& conn)
{
    return versao(conn) >= versaoVendasMes();
}

int atualiza(fb::Connection& conn, const OpcoesAtualizacao& opcoes)
{
    Estado e = leEstado(conn);
    // A database that is current with nothing under way is left untouched, without even creating
    // the table.
    if (e.versao >= versaoPrograma() && e.emAndamento == 0)
        return 0;
    preparaTabela(conn);
    // Held until the end: a second program upgrading the same database meets the lock.
    fb::Transaction trava(conn, QStringLiteral("trava"));
    try {
        // A no-op update that takes row 0's write lock; a second run's update meets it as a lock
        // conflict, reported below.
        executa(trava, QStringLiteral("update VERSAO_BANCO set VERSAO = VERSAO where ID = 0"));
    } catch (const fb::Error& erro) {
        if (!erro.isLockConflict())
            throw;
        throw fb::Error(QStringLiteral("Outro programa está atualizando este banco de dados; nada foi alterado."));
    }
    // Read again under the lock, since another run may have moved the version meanwhile.
    e = leEstado(conn);
    if (e.emAndamento != 0)
        desfaz(conn, e.emAndamento);
    int aplicadas = 0;
    for (int v = e.versao + 1; v <= versaoPrograma(); ++v) {
        if (opcoes.andamento)
            opcoes.andamento(QStringLiteral("Versão %1").arg(v));
        aplica(conn, v, opcoes);
        ++aplicadas;
    }
    // The lock transaction wrote nothing worth keeping; rolling it back releases the lock.
    trava.rollback();
    return aplicadas;
}

} // namespace db
