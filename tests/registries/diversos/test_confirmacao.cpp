// The confirm sequence of the three forms, driven from their list frames as a clerk
// would: each check's message, the field holding the focus when it shows, and the rows.
#include "Diversos.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

// Describes one registry as the test drives it: the list frame to open by its title, the table and
// key column used to read the rows back, and the objectName used to find the form's confirm
// button.
struct Registro
{
    QString titulo; // of the frame
    QString tabela;
    QString chave;
    QString confirma; // objectName of the confirm button
};

const Registro kRepresentantes{"Representantes", "representantes", "cod_representante", "BtConfirmar"};
const Registro kObs{"Observações", "obs", "cod", "BtConfirmar"};
// The species form's confirm button goes by Btconfirma, unlike the other two forms, which is why
// the button is looked up by this stored name.
const Registro kEspecies{"Espécies", "especies", "cod", "Btconfirma"};

} // namespace

TEST_F(Diversos, ConfirmTellsEachCheckAtTheNameAndWritesOnlyWhatPasses)
{
    // One clerk action. With alvo empty the frame's Inserir is clicked; otherwise the row whose
    // NOME equals alvo is selected and altered. nome replaces the whole name field, mensagem is
    // the single message expected (empty means none at all), and grava says whether any row is
    // written.
    struct Caso
    {
        Registro reg;
        QString alvo; // the row altered; empty: an insertion
        QString nome; // typed over the name
        QString mensagem;
        bool grava;
    };
    // A name of spaces counts as blank, a taken name is refused whatever its case, and an
    // alteration that keeps its own name or takes a free one passes. Observations accept a name
    // already in use.
    const QList<Caso> casos = {
        {kRepresentantes, "", "   ", "Você deve informar o nome do representante.", false},
        {kRepresentantes, "", "ana", kNomeRepetido, false}, // names are capitals whatever the keys
        {kRepresentantes, "", "Carla", "Representante cadastrado com sucesso.", true},
        {kRepresentantes, "BRUNO", "ANA", kNomeRepetido, false},
        {kRepresentantes, "BRUNO", "   ", "Você deve informar o nome do representante.", false},
        {kRepresentantes, "BRUNO", "BRUNO", "", true}, // its own name passes
        {kObs, "", "   ", "Você deve informar o nome.", false},
        {kObs, "", "PADRAO", "Observação cadastrada com sucesso.", true}, // names may repeat
        {kObs, "PADRAO", " ", "Você deve informar o nome.", false},
        {kEspecies, "", "", "Você deve informar o nome.", false},
        {kEspecies, "", "caixa", kNomeRepetido, false},
        {kEspecies, "", "Saco", "Registro cadastrado com sucesso.", true},
        {kEspecies, "FARDO", "CAIXA", kNomeRepetido, false},
        {kEspecies, "FARDO", "FARDO", "", true},
        {kEspecies, "FARDO", "FARDOS", "", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE((c.reg.titulo + " " + c.alvo + " <- '" + c.nome + "'").toStdString());
        // Each case starts from the same five rows, so comparing the rows before and after shows
        // only what this one confirm did: ANA and BRUNO in representatives, PADRAO in
        // observations, CAIXA and FARDO in species.
        exec("delete from representantes");
        exec("delete from obs");
        exec("delete from especies");
        exec("insert into representantes (nome, comissao) values ('ANA', 5)");
        exec("insert into representantes (nome, comissao) values ('BRUNO', 3)");
        exec("insert into obs (nome, obs) values ('PADRAO', 'texto')");
        exec("insert into especies (nome) values ('CAIXA')");
        exec("insert into especies (nome) values ('FARDO')");
        // Key and name of every row, ordered by key. The whole list is compared, so any stray
        // insert or change shows up.
        const QString todas = QString("select %1, nome from %2 order by 1").arg(c.reg.chave, c.reg.tabela);
        const QStringList antes = rows(todas);
        // Counts the rows that already carry the name as it would be stored, trimmed and in
        // capitals. For example, 'caixa' counts the existing CAIXA row, giving 1. An insertion
        // that writes must raise this count by exactly one.
        const int comEsseNome =
            number(QString("select count(*) from %1 where nome='%2'").arg(c.reg.tabela, c.nome.trimmed().toUpper()));
        // Key of the altered row, read from the grid's current record after the selection. It
        // stays -1 for an insertion and is used only in the alteration branch.
        int alvo = -1;

        TFrRegistro* fr = frame(c.reg.titulo);
        ASSERT_TRUE(fr);
        ui::MsgHook hook;
        QString focoNaMensagem;
        // The focus is recorded while the message is shown, because the form may move it once the
        // message closes; the focus at that moment and at the end are checked separately.
        hook.onShow = [&] { focoNaMensagem = focusName(); };
        bool abertoAoFim = false, nomeVazio = false;
        QString focoAoFim;
        // Runs inside the click below once the form is modal. It selects and types over the whole
        // name, confirms, then records visibility, the name and the focus. If the form is still
        // open it presses Escape, so the click returns in every case.
        WhenModal modal([&](QWidget* w) {
            ASSERT_TRUE(activate(w));
            EXPECT_EQ(focusName(), "EdNome");
            auto* edNome = w->findChild<QLineEdit*>("EdNome");
            edNome->selectAll();
            type(nullptr, c.nome);
            w->findChild<QPushButton*>(c.reg.confirma)->click();
            abertoAoFim = w->isVisible();
            nomeVazio = edNome->text().isEmpty();
            focoAoFim = focusName();
            if (w->isVisible())
                press(nullptr, Qt::Key_Escape);
        });
        if (c.alvo.isEmpty()) {
            fr->Btinserir->click();
        } else {
            seleciona(fr, "NOME", c.alvo);
            alvo = fr->Grid->query()->asInt(c.reg.chave);
            fr->BtAlterar->click();
        }

        // Exactly one message when the case names one. An alteration that passes shows none and
        // simply closes.
        EXPECT_EQ(texts(hook), c.mensagem.isEmpty() ? QStringList() : QStringList({c.mensagem}));
        if (!c.mensagem.isEmpty()) {
            EXPECT_EQ(focoNaMensagem, "EdNome");
        }
        // A refused confirm writes nothing and leaves the form open, with the focus back on the
        // name for correction.
        if (!c.grava) {
            EXPECT_EQ(rows(todas), antes);
            EXPECT_TRUE(abertoAoFim) << "the form stays open with what was typed";
            EXPECT_EQ(focoAoFim, "EdNome");
        } else if (c.alvo.isEmpty()) {
            EXPECT_EQ(rows(todas).size(), antes.size() + 1);
            EXPECT_EQ(number(QString("select count(*) from %1 where nome='%2'").arg(c.reg.tabela, c.nome.toUpper())),
                      comEsseNome + 1);
            EXPECT_TRUE(abertoAoFim) << "ready for the next record";
            EXPECT_TRUE(nomeVazio);
            EXPECT_EQ(focoAoFim, "EdNome");
        } else {
            EXPECT_FALSE(abertoAoFim) << "an alteration closes the form";
            QStringList depois = antes;
            for (QString& linha : depois)
                if (linha.startsWith(QString::number(alvo) + "|"))
                    linha = QString::number(alvo) + "|" + c.nome;
            EXPECT_EQ(rows(todas), depois);
        }
    }
}
