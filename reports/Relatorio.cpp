// The data of a report and the checks of its parameters against their declaration.
#include "reports/Relatorio.h"

#include "reports/Dm_Relatorios.h"

namespace relatorio {

// Every group's rows, in group order.
QList<QVariantList> Dados::linhas() const
{
    QList<QVariantList> todas;
    for (const Grupo& g : grupos)
        todas += g.linhas;
    return todas;
}

Resultado falha(const QString& erro, const QString& campo)
{
    Resultado r;
    r.erro = erro;
    r.campo = campo;
    return r;
}

namespace {

// The name of the row a key parameter names; empty when there is none.
QString nome_registrado(Tipo tipo, int chave)
{
    switch (tipo) {
    case Tipo::Empresa:
        return TDmRelatorios::nome_empresa(chave);
    case Tipo::Cliente:
        return TDmRelatorios::nome_cliente(chave);
    case Tipo::Representante:
        return TDmRelatorios::nome_representante(chave);
    default:
        return {};
    }
}

} // namespace

// Resets valores and keeps the raw texts, then reads the declared parameters in order. It stops at
// the first refusal, returning its message and the field to focus. It returns nullopt when all
// pass.
std::optional<Resultado> valida(const QList<Parametro>& declarados, const Parametros& p, Valores& valores)
{
    valores = Valores();
    valores.textos_ = p;
    for (const Parametro& d : declarados) {
        // An absent parameter reads as empty, and surrounding spaces are ignored.
        const QString texto = p.value(d.nome).trimmed();
        // A %1 in the message stands for the text given.
        const auto recusa = [&] {
            return falha(d.invalido.contains(QLatin1String("%1")) ? d.invalido.arg(texto) : d.invalido, d.nome);
        };
        // An empty optional parameter is skipped, except that a Marca reads false and an Escolha
        // takes its first choice.
        if (texto.isEmpty() && d.obrigatorio)
            return falha(d.falta, d.nome);
        switch (d.tipo) {
        case Tipo::Data:
        case Tipo::Mes: {
            if (texto.isEmpty())
                break;
            const QDate dia = d.tipo == Tipo::Data ? data(texto) : mes_ano(texto);
            if (!dia.isValid())
                return recusa();
            valores.lidos_.insert(d.nome, dia);
            // Only a parameter read earlier has a date here. A start of 10/05 with this end at
            // 01/05 is refused with kDatasInvertidas, and the focus goes to the start field.
            const QDate inicio = valores.data(d.depois_de);
            if (!d.depois_de.isEmpty() && inicio.isValid() && inicio > dia)
                return falha(kDatasInvertidas, d.depois_de);
            break;
        }
        case Tipo::Empresa:
        case Tipo::Cliente:
        case Tipo::Representante: {
            if (texto.isEmpty())
                break;
            bool ok = false;
            const int chave = texto.toInt(&ok);
            // Non-numeric text, or a key with no registered name, is refused with the parameter's
            // message.
            const QString nome = ok ? nome_registrado(d.tipo, chave) : QString();
            if (nome.isEmpty())
                return recusa();
            valores.lidos_.insert(d.nome, chave);
            valores.nomes_.insert(d.nome, nome);
            break;
        }
        case Tipo::Numero: {
            if (texto.isEmpty())
                break;
            bool ok = false;
            const int n = texto.toInt(&ok);
            if (!ok || n < d.minimo || n > d.maximo)
                return recusa();
            valores.lidos_.insert(d.nome, n);
            break;
        }
        case Tipo::Marca: {
            const QString t = texto.toUpper();
            // "S", "s" and "1" read true; anything else, empty included, reads false.
            valores.lidos_.insert(d.nome, t == QLatin1String("S") || t == QLatin1String("1"));
            break;
        }
        case Tipo::Escolha: {
            // Given text is lowercased and must equal a declared choice exactly.
            const QString escolha = texto.isEmpty() ? d.escolhas.value(0) : texto.toLower();
            if (!d.escolhas.contains(escolha))
                return recusa();
            valores.lidos_.insert(d.nome, escolha);
            break;
        }
        }
    }
    return std::nullopt;
}

Resultado Definicao::executa(const Parametros& p, bool com_ipi) const
{
    Valores valores;
    // gera runs only after every declared parameter passed; a refusal is returned as the result.
    if (std::optional<Resultado> erro = valida(parametros, p, valores))
        return *erro;
    return gera(valores, com_ipi);
}

} // namespace relatorio
