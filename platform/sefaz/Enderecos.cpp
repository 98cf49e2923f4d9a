/*
 * Loads the table of service addresses. padrao reads the defaults from the library's embedded
 * resource, and carrega lays a user file over them. le parses into a copy and takes it only when
 * every line is valid, so an error, reported with its line number counted from one, leaves the
 * table as it was. Lookups use four hashes, keyed by state, by authoriser, or by authoriser,
 * environment and service joined with "|".
 */
#include "platform/sefaz/Enderecos.h"

#include <QFile>
#include <QRegularExpression>

// The defaults live in this static library's resources, which a static library must start.
static void inicia_recursos()
{
    Q_INIT_RESOURCE(sefaz);
}

namespace sefaz {

namespace {

QString chave(const QString& autorizador, int ambiente, Servico s)
{
    // Joins the parts with "|": "SP", 2 and a service give "SP|2|" followed by the service's name.
    return autorizador + QLatin1Char('|') + QString::number(ambiente) + QLatin1Char('|') + nome(s);
}

} // namespace

Enderecos Enderecos::padrao()
{
    inicia_recursos();
    Enderecos e;
    QFile f(QStringLiteral(":/sefaz/enderecos_nfe.txt"));
    QString erro;
    if (!f.open(QIODevice::ReadOnly) || !e.le(f.readAll(), &erro))
        qFatal("enderecos_nfe.txt: %s", qPrintable(erro)); // the program's own resource
    return e;
}

bool Enderecos::le(const QByteArray& texto, QString* erro)
{
    static const QRegularExpression sigla(QStringLiteral("^[A-Z][A-Z0-9-]{1,9}$"));
    static const QRegularExpression uf(QStringLiteral("^[A-Z]{2}$"));
    // Works on a copy, so a failing line leaves *this unchanged and discards the lines already
    // read from the same text.
    Enderecos novo = *this;
    const QList<QByteArray> linhas = texto.split('\n');
    for (int i = 0; i < linhas.size(); ++i) {
        QString linha = QString::fromUtf8(linhas[i]);
        // Everything from "#" on is dropped, even inside a field.
        if (const qsizetype c = linha.indexOf(QLatin1Char('#')); c >= 0)
            linha.truncate(c);
        // simplified() folds runs of blanks and tabs into one space, so any whitespace separates
        // the fields.
        const QStringList f = linha.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (f.isEmpty())
            continue;
        const auto falha = [&](const QString& motivo) {
            *erro = QStringLiteral("Linha %1: %2").arg(i + 1).arg(motivo);
            return false;
        };
        if (f[0] == QLatin1String("UF")) {
            if (f.size() != 4 || !uf.match(f[1]).hasMatch() || !sigla.match(f[2]).hasMatch()
                || !sigla.match(f[3]).hasMatch())
                return falha(QStringLiteral("use UF <uf> <autorizador> <autorizador de contingência>."));
            // A repeated UF line replaces both authorisers of that state.
            novo.normal_[f[1]] = f[2];
            novo.contingencia_[f[1]] = f[3];
        } else if (f[0] == QLatin1String("URL")) {
            Servico s;
            if (f.size() != 5 || !sigla.match(f[1]).hasMatch()
                || (f[2] != QLatin1String("1") && f[2] != QLatin1String("2")))
                return falha(QStringLiteral("use URL <autorizador> <1|2> <serviço> <endereço>."));
            if (!servico(f[3], &s))
                return falha(QStringLiteral("serviço desconhecido: %1.").arg(f[3]));
            if (!f[4].startsWith(QLatin1String("https://")) || f[4].size() <= 8)
                return falha(QStringLiteral("o endereço deve começar por https://."));
            // The environment is checked to be "1" or "2", so toInt always succeeds here.
            novo.url_[chave(f[1], f[2].toInt(), s)] = f[4];
        } else if (f[0] == QLatin1String("SINCRONO")) {
            if (f.size() != 3 || !sigla.match(f[1]).hasMatch()
                || (f[2] != QLatin1String("0") && f[2] != QLatin1String("1")))
                return falha(QStringLiteral("use SINCRONO <autorizador> <0|1>."));
            novo.sincrono_[f[1]] = f[2] == QLatin1String("1");
        } else if (f[0] == QLatin1String("CA")) {
            // A file name may hold blanks: the rest of the line.
            const QString arquivo = linha.trimmed().mid(2).trimmed();
            if (arquivo.isEmpty())
                return falha(QStringLiteral("use CA <arquivo>."));
            // The name comes from the line after the comment is cut off but before simplified(),
            // so runs of blanks inside it survive.
            novo.conexao_.arquivo_ca = arquivo;
        } else if (f[0] == QLatin1String("TEMPO")) {
            bool ok1 = false, ok2 = false;
            // f.value() gives an empty string past the end, so a short line fails the number check
            // instead of reading out of range.
            const int conecta = f.value(1).toInt(&ok1), total = f.value(2).toInt(&ok2);
            // At least one second to connect, a total no shorter than that and at most 600
            // seconds. For example, TEMPO 10 60 sets 10000 and 60000 ms.
            if (f.size() != 3 || !ok1 || !ok2 || conecta < 1 || total < conecta || total > 600)
                return falha(QStringLiteral("use TEMPO <segundos para conectar> <segundos ao todo> (até 600)."));
            novo.conexao_.tempo_conexao_ms = conecta * 1000;
            novo.conexao_.tempo_total_ms = total * 1000;
        } else {
            return falha(QStringLiteral("entrada desconhecida: %1.").arg(f[0]));
        }
    }
    *this = std::move(novo);
    return true;
}

bool Enderecos::carrega(const QString& arquivo, Enderecos* e, QString* erro)
{
    *e = padrao();
    QFile f(arquivo);
    // A missing file is not an error: the defaults alone are used.
    if (!f.exists())
        return true;
    if (!f.open(QIODevice::ReadOnly)) {
        *erro = QStringLiteral("Não foi possível ler %1: %2").arg(arquivo, f.errorString());
        return false;
    }
    // A file of addresses is a few kilobytes; anything far larger is not one.
    if (f.size() > 1024 * 1024) {
        *erro = QStringLiteral("%1 é grande demais para uma tabela de endereços.").arg(arquivo);
        return false;
    }
    QString motivo;
    // When a line fails, le leaves *e holding the defaults.
    if (!e->le(f.readAll(), &motivo)) {
        *erro = QStringLiteral("%1, %2").arg(arquivo, motivo);
        return false;
    }
    return true;
}

QString Enderecos::autorizador(const QString& uf, bool contingencia) const
{
    // An unknown state gives an empty string, QHash::value's default.
    return (contingencia ? contingencia_ : normal_).value(uf);
}

QString Enderecos::url(const QString& autorizador, int ambiente, Servico s) const
{
    return url_.value(chave(autorizador, ambiente, s));
}

bool Enderecos::sincrono(const QString& autorizador) const
{
    // An authoriser with no SINCRONO line counts as not synchronous.
    return sincrono_.value(autorizador, false);
}

} // namespace sefaz
