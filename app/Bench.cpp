#include "app/Bench.h"

#include "app/Backup.h"
#include "app/BenchRelatorios.h"
#include "app/Config.h"
#include "app/F_Principal.h"
#include "app/Frames.h"
#include "db/Dm_Conexao.h"
#include "patterns/Fr_Documento.h"
#include "patterns/Fr_Registro.h"
#include "platform/grid/LookupModel.h"
#include "platform/zip/Archive.h"
#include "sales/notas/Dm_Notas.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QHash>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <unistd.h>

namespace app {

namespace {

// Milliseconds since the process began, from the kernel's own clock of it.
double desde_o_inicio()
{
    QFile stat(QStringLiteral("/proc/self/stat")), uptime(QStringLiteral("/proc/uptime"));
    if (!stat.open(QIODevice::ReadOnly) || !uptime.open(QIODevice::ReadOnly))
        return -1;
    // The command name may hold blanks: the fields are counted after its ')'.
    const QByteArray s = stat.readAll();
    const QList<QByteArray> campos = s.mid(s.lastIndexOf(')') + 2).split(' ');
    const double inicio = campos.value(19).toDouble() / double(sysconf(_SC_CLK_TCK));
    const double agora = uptime.readAll().split(' ').value(0).toDouble();
    return (agora - inicio) * 1000;
}

// A line of /proc/self/status in kB ("VmHWM", "VmRSS").
double memoria(const char* campo)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith(campo))
            return l.mid(l.indexOf(':') + 1).trimmed().split(' ').value(0).toDouble();
    return -1;
}

class Medicoes
{
public:
    explicit Medicoes(const QString& arquivo) : m_arquivo(arquivo) {}

    template <class F>
    void mede(const QString& nome, F&& f)
    {
        QElapsedTimer t;
        t.start();
        f();
        QApplication::processEvents();
        anota(nome, double(t.nsecsElapsed()) / 1e6);
    }
    const QString& arquivo() const { return m_arquivo; }
    void anota(const QString& nome, double valor)
    {
        m_linhas << QStringLiteral("%1\t%2").arg(nome).arg(valor, 0, 'f', 2);
    }
    void grava() const
    {
        QFile f(m_arquivo);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write((m_linhas.join('\n') + '\n').toUtf8());
    }

private:
    QString m_arquivo;
    QStringList m_linhas;
};

// Types a search into the frame's first search field and refreshes; registries search
// a name, documents a number.
void pesquisa(QWidget* frame, Medicoes& m, const QString& titulo)
{
    auto* grupo = frame->findChild<QGroupBox*>(QStringLiteral("GrPesquisa"));
    QLineEdit* campo = grupo ? grupo->findChild<QLineEdit*>() : nullptr;
    if (!campo)
        return;
    auto* registro = dynamic_cast<TFrRegistro*>(frame);
    auto* documento = dynamic_cast<TFrDocumento*>(frame);
    campo->setText(registro ? QStringLiteral("SILVA") : QStringLiteral("1500"));
    m.mede(QStringLiteral("pesquisa: ") + titulo, [&] {
        if (registro)
            registro->atualiza_lista();
        else if (documento)
            documento->atualiza_lista();
    });
    campo->clear();
}

int um_valor(const QString& sql)
{
    fb::Query q(DmConexao->Transaction, QStringLiteral("bench"), sql);
    q.open();
    return q.value(0).toInt();
}

// An invoice of 30 items entered as the window enters it, then confirmed and deleted.
void nota_de_30_itens(Medicoes& m)
{
    documento::TDocumento& doc = DmNotas->documento;
    fb::Query produtos(DmConexao->Transaction, QStringLiteral("bench"),
                       QStringLiteral("select first 30 cod_produto, preco, ipi from produtos order by cod_produto"));
    const int empresa = um_valor(QStringLiteral("select min(cod_empresa) from empresas"));
    const int cliente = um_valor(QStringLiteral("select min(cod_cliente) from clientes"));
    if (empresa == 0 || cliente == 0)
        return;
    m.mede(QStringLiteral("nota de 30 itens: itens"), [&] {
        for (produtos.open(); !produtos.eof(); produtos.next()) {
            documento::Item item;
            item.cod_produto = produtos.value(0).toInt();
            item.quantidade = 1;
            item.preco = produtos.value(1).toDouble();
            item.ipi = produtos.value(2).toDouble();
            doc.insere_item(documento::kChaveTrabalho, item);
        }
    });
    const int numero =
        1 + um_valor(QStringLiteral("select max(num_nota) from notas where cod_empresa=%1").arg(empresa));
    int cod = -1;
    m.mede(QStringLiteral("nota de 30 itens: confirmar"), [&] {
        cod = doc.grava_novo([&](fb::Query& q) {
            q.setInt(QStringLiteral("COD_EMPRESA"), empresa);
            q.setInt(QStringLiteral("NUM_NOTA"), numero);
            q.setInt(QStringLiteral("COD_CLIENTE"), cliente);
            q.setText(QStringLiteral("TIPO_CLIENTE"), QStringLiteral("REVENDA"));
            q.setInt(QStringLiteral("COD_NATUREZA"), -1);
            q.setInt(QStringLiteral("COD_TRANSPORTADORA"), -1);
            q.setDate(QStringLiteral("DATA_EMISSAO"), QDate::currentDate());
            q.setInt(QStringLiteral("FATURAS"), 0);
            q.setInt(QStringLiteral("CASAS_DECIMAIS"), 2);
            q.setText(QStringLiteral("ST"), QStringLiteral("N"));
        });
    });
    m.mede(QStringLiteral("nota de 30 itens: excluir"), [&] { doc.exclui(cod); });
}

void mede_tudo(TFPrincipal& w, Medicoes& m)
{
    m.anota(QStringLiteral("partida (ms)"), desde_o_inicio());
    m.anota(QStringLiteral("memoria apos a partida (kB)"), memoria("VmHWM"));
    for (const FrameDef& def : frameDefs()) {
        if (!def.create)
            continue;
        m.mede(QStringLiteral("lista: ") + def.title, [&] { w.mostra_frame(def.title); });
        if (QWidget* frame = w.frame(def.title))
            pesquisa(frame, m, def.title);
    }
    // A lookup list is read only for the boxes bound to it: one model per list, as an open
    // document window binds them, so that reopening costs what it costs the user.
    QHash<fb::Query*, ui::LookupModel*> modelos;
    for (fb::Query* lista : DmConexao->lookups.listas())
        if (lista->isOpen() && lista->fieldCount() >= 2)
            modelos.insert(lista, ui::LookupModel::shared(lista, lista->fieldName(0), lista->fieldName(1)));
    for (fb::Query* lista : DmConexao->lookups.listas())
        m.mede(QStringLiteral("consulta: ") + lista->name(), [&] {
            lista->close();
            lista->open();
        });
    // A long list read a window at a time: what a form pays to show a key from the far
    // end of it (an invoice's customer), with nothing of the list read yet.
    for (fb::Query* lista : DmConexao->lookups.listas()) {
        ui::LookupModel* modelo = modelos.value(lista);
        if (!modelo || !modelo->windowed())
            continue;
        modelo->toBottom();
        const int chave = modelo->key(modelo->size() - 1);
        m.mede(QStringLiteral("chave no fim: ") + lista->name(), [&] {
            lista->close();
            lista->open();
            modelo->text(modelo->rowOfKey(chave));
        });
    }
    nota_de_30_itens(m);
    // The peak of the daily work, before the reports, whose pages are held while shown.
    m.anota(QStringLiteral("memoria maxima (kB)"), memoria("VmHWM"));
    mede_relatorios([&](const QString& nome, double valor) { m.anota(nome, valor); },
                    m.arquivo() + QStringLiteral(".r"));

    // The backup packs the database folder with the connection closed, as "Criar Backup".
    const QString pasta = linhaConfig(w.LsConfig, 3);
    DmConexao->Db.close();
    QTemporaryDir tmp;
    QString erro;
    m.mede(QStringLiteral("backup"),
           [&] { zip::addFiles(tmp.filePath(QStringLiteral("bench.zip")), arquivosDeBanco(pasta), &erro); });
}

} // namespace

void agenda_medicoes(TFPrincipal& w)
{
    const QString arquivo = qEnvironmentVariable("MEROVIX_BENCH");
    if (arquivo.isEmpty())
        return;
    auto* espera = new QTimer(&w);
    espera->setInterval(5);
    QObject::connect(espera, &QTimer::timeout, &w, [&w, espera, arquivo] {
        if (!w.iniciado())
            return;
        espera->stop();
        Medicoes m(arquivo);
        try {
            mede_tudo(w, m);
        } catch (const fb::Error& e) {
            m.anota(QStringLiteral("falhou: ") + e.text().simplified(), -1);
        }
        m.grava();
        QApplication::exit(0);
    });
    espera->start();
}

} // namespace app
