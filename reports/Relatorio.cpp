// The data of a report and the checks of its parameters.
#include "reports/Relatorio.h"

namespace relatorio {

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

std::optional<Resultado> registrado(const Parametros& p, const QString& parametro, const QString& falta,
                                    const QString& inexistente, const std::function<QString(int)>& nome_de, int& cod,
                                    QString* nome)
{
    const QString texto = p.value(parametro).trimmed();
    cod = -1;
    if (texto.isEmpty()) {
        if (!falta.isEmpty())
            return falha(falta, parametro);
        return std::nullopt;
    }
    bool ok = false;
    const int valor = texto.toInt(&ok);
    const QString achado = ok ? nome_de(valor) : QString();
    if (achado.isEmpty())
        return falha(inexistente.arg(texto), parametro);
    cod = valor;
    if (nome)
        *nome = achado;
    return std::nullopt;
}

std::optional<Resultado> datas_invertidas(const QDate& inicio, const QDate& fim, const QString& parametro)
{
    if (inicio.isValid() && fim.isValid() && inicio > fim)
        return falha(kDatasInvertidas, parametro);
    return std::nullopt;
}

bool inteiro(const Parametros& p, const QString& nome, int padrao, int minimo, int maximo, int& valor)
{
    const QString t = p.value(nome).trimmed();
    bool ok = true;
    valor = t.isEmpty() ? padrao : t.toInt(&ok);
    return ok && valor >= minimo && valor <= maximo;
}

bool marcado(const Parametros& p, const QString& nome)
{
    const QString t = p.value(nome).trimmed().toUpper();
    return t == QLatin1String("S") || t == QLatin1String("1");
}

} // namespace relatorio
