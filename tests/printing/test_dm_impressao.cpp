// Reading and saving print model 0 through its data module: the order of the kinds and
// of the saved rows, a save that changes nothing writing the same bytes, a missing model
// row created on save, a failing save leaving the stored model as it was, damaged and
// extra rows.
#include "printing/Fonte_Objeto.h"
#include "printing/dm_Impressao.h"
#include "support/TestDb.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QStringList>
#include <gtest/gtest.h>

#include <memory>

using namespace modelo;

class DmImpressaoTest : public ::testing::Test
{
protected:
    // Each test opens a database made fresh by testsupport::freshDatabase, so rows written or
    // removed by one test never reach the next.
    void SetUp() override
    {
        const QString name = testsupport::freshDatabase("impressao");
        // The lambda captures the name by value, so it still holds the name after SetUp returns.
        cx = std::make_unique<TDmConexao>([name] { return name; });
        dm = std::make_unique<TDmImpressao>(*cx);
    }
    // The module is released before the object it was constructed from, the reverse of SetUp's
    // order.
    void TearDown() override
    {
        dm.reset();
        cx.reset();
    }

    // Runs one statement on Trans_Update and commits at once, so triggers, exceptions and
    // deletions are in place before the module is called.
    void exec(const QString& sql)
    {
        fb::Query q(cx->Trans_Update, "exec", sql);
        q.execute();
        cx->Trans_Update.commit();
    }
    // Plants an object row of model 0 straight into the table without the module's save, so a test
    // can store rows that save would never write, such as a damaged image or a second box.
    void insere(const QString& tipo, int banda, const QByteArray& ini)
    {
        fb::Query q(cx->Trans_Update, "ins",
                    "insert into obejetos_modelos (cod_modelo, tipo, cod_banda, ini) values (0, :tipo, :banda, :ini)");
        q.setText("tipo", tipo);
        q.setInt("banda", banda);
        q.setBlobBytes("ini", ini);
        q.execute();
        cx->Trans_Update.commit();
    }

    // The stored object rows of model 0 by key: kind, band and image bytes (as hex).
    QStringList objetos()
    {
        QStringList r;
        fb::Query q(cx->Transaction, "ler",
                    "select tipo, cod_banda, ini from obejetos_modelos"
                    " where cod_modelo = 0 order by cod_objeto");
        q.open();
        // The loop starts at first() and stops when next() is false, so a model with no object
        // rows yields an empty list.
        for (bool ha = q.first(); ha; ha = q.next())
            r << q.asString("TIPO") + "|" + QString::number(q.asInt("COD_BANDA")) + "|"
                     + QString::fromLatin1(q.asBytes("INI").toHex());
        return r;
    }
    // QString::number drops trailing zeros, so a measure of 30.0 prints as "30" and the exemplo
    // model gives "NOTA 21.5 30 1 0.5 1.5 2 7.5 0.5 9"; a missing model row gives "<sem linha>"
    // instead.
    QString medidas()
    {
        fb::Query q(cx->Transaction, "ler", "select * from modelos where cod_modelo = 0");
        q.open();
        if (q.isEmpty())
            return "<sem linha>";
        QStringList r{q.asString("NOME")};
        for (const char* c : {"PAG_LARGURA", "PAG_COMPRIMENTO", "MARGEM_ESQUERDA", "MARGEM_DIREITA", "MARGEM_SUPERIOR",
                              "MARGEM_INFERIOR", "HEADER", "DETAIL", "FOOTER"})
            r << QString::number(q.asDouble(c));
        return r.join(' ');
    }

    // Builds seven objects, each placed from its index: left = 10 * indice + 5 and top = 300 -
    // indice, so index 1 gives left 15 and top 299.
    static Modelo exemplo()
    {
        Modelo m;
        m.pag_largura = 21.5;
        m.pag_comprimento = 30;
        m.margem_esquerda = 1;
        m.margem_direita = 0.5;
        m.margem_superior = 1.5;
        m.margem_inferior = 2;
        m.header = 7.5;
        m.detail = 0.5;
        m.footer = 9;
        auto novo = [&](Tipo t, int indice, int banda, const QString& texto) {
            Objeto o;
            o.tipo = t;
            o.indice = indice;
            o.banda = banda;
            o.left = 10 * indice + 5;
            o.top = 300 - indice;
            o.width = 50;
            o.height = 13;
            o.texto = texto;
            m.objetos << o;
        };
        // Deliberately out of the saving order.
        novo(Tipo::Banco, 1, kDetalhe, "<Produto>");
        novo(Tipo::Texto, 1, kRodape, kAmostraData);
        novo(Tipo::Linha, 0, kCabecalho, {});
        novo(Tipo::Banco, 0, kCabecalho, QStringLiteral("<Nº Nota >"));
        novo(Tipo::Espaco, 0, kRodape, kTextoEspaco);
        novo(Tipo::Texto, 0, kCabecalho, "Campo Texto");
        novo(Tipo::Figura, 0, kCabecalho, {});
        Fonte f;
        f.negrito = true;
        // objects[0] is Banco index 1 in the detail band; after a save and a read in designer
        // order it sits at position 4, which the bold check below relies on.
        m.objetos[0].fonte = f;
        // Only the Figura object, objects[6], carries picture bytes.
        m.objetos[6].figura = QByteArray("\x07TBitmap\x00\x01\x02", 11);
        return m;
    }

    std::unique_ptr<TDmConexao> cx;
    std::unique_ptr<TDmImpressao> dm;
};

TEST_F(DmImpressaoTest, AModelWithoutObjectsReadsAsItsMeasuresAlone)
{
    const TDmImpressao::Leitura l = dm->le_modelo(TDmImpressao::kOrdemDesigner);
    EXPECT_TRUE(l.tem_linha);
    EXPECT_TRUE(l.modelo.objetos.isEmpty());
    EXPECT_TRUE(l.erros.isEmpty());
    EXPECT_DOUBLE_EQ(l.modelo.pag_largura, 21.0);
    EXPECT_DOUBLE_EQ(l.modelo.header, 10.5);
    EXPECT_DOUBLE_EQ(l.modelo.footer, 9.0);
    // A new database's model prints its product lines apart: each advances at least the
    // height of a line in the objects' default font (Arial 8 pt, at the report's 96 dpi).
    QImage resolucao(1, 1, QImage::Format_Mono);
    // 3780 dots per metre times 0.0254 metres per inch is about 96 dots per inch, so the font is
    // measured at the report's resolution rather than the screen's.
    resolucao.setDotsPerMeterX(3780);
    resolucao.setDotsPerMeterY(3780);
    const double linha = QFontMetricsF(modelo::fonte_qt(std::nullopt), &resolucao).height();
    // The detail height in cm is turned into printed height, which must fit one line of the
    // default font but not two.
    EXPECT_GE(modelo::altura_linha_impressa(l.modelo.detail), linha) << l.modelo.detail << " cm";
    EXPECT_LE(modelo::altura_linha_impressa(l.modelo.detail), 2 * linha) << "room for one line, not two";
    // Arial measures as its metric twin, not as whatever sans font the desktop has.
    EXPECT_EQ(QFontInfo(modelo::fonte_qt(std::nullopt)).family(), "Liberation Sans");
}

TEST_F(DmImpressaoTest, SavedReadAndSavedAgainIsByteIdentical)
{
    dm->salva(exemplo());
    const QStringList primeira = objetos();
    QStringList tipos;
    // section(0, 1) keeps "TIPO|BANDA" and drops the hex image, so the kind order can be checked
    // apart from the bytes.
    for (const QString& linha : primeira)
        tipos << linha.section('|', 0, 1);
    // The stored order is fixed by the save, whatever order exemplo listed the objects in: the box
    // first, then texts, data fields, the line and the picture.
    EXPECT_EQ(tipos.join(','), QStringLiteral("ESPAÇO|3,TEXTO|1,TEXTO|3,BANCO|1,BANCO|2,LINHA|1,FIGURA|1"));
    EXPECT_EQ(medidas(), "NOTA 21.5 30 1 0.5 1.5 2 7.5 0.5 9");

    const TDmImpressao::Leitura l = dm->le_modelo(TDmImpressao::kOrdemDesigner);
    ASSERT_TRUE(l.erros.isEmpty()) << l.erros.join('\n').toStdString();
    QStringList lidos;
    for (const Objeto& o : l.modelo.objetos)
        lidos << o.nome() + ":" + palavra(o.tipo);
    // Designer order differs from storage order: the box, which has an empty name, comes third,
    // after the two texts.
    EXPECT_EQ(
        lidos.join(','),
        QStringLiteral("Texto0:TEXTO,Texto1:TEXTO,:ESPAÇO,Banco0:BANCO,Banco1:BANCO,Linha0:LINHA,Figura0:FIGURA"));
    EXPECT_TRUE(l.modelo.objetos[4].fonte && l.modelo.objetos[4].fonte->negrito);
    EXPECT_EQ(l.modelo.objetos[2].banda, kRodape);

    // Saving the model just read must give the same hex bytes row by row, so reading and writing
    // an image loses nothing.
    dm->salva(l.modelo);
    EXPECT_EQ(objetos(), primeira);
    EXPECT_EQ(medidas(), "NOTA 21.5 30 1 0.5 1.5 2 7.5 0.5 9");

    QStringList impressao;
    // Print order lists only the texts, the data fields and the box, with the box last; the line
    // and the picture are left out.
    for (const Objeto& o : dm->le_modelo(TDmImpressao::kOrdemImpressao).modelo.objetos)
        impressao << o.nome() + ":" + palavra(o.tipo);
    EXPECT_EQ(impressao.join(','), QStringLiteral("Texto0:TEXTO,Texto1:TEXTO,Banco0:BANCO,Banco1:BANCO,:ESPAÇO"));
}

TEST_F(DmImpressaoTest, AMissingModelRowIsCreatedOnSave)
{
    // With the model row gone, the read reports tem_linha false and zero measures, and the save
    // has to insert the row rather than update it.
    exec("delete from modelos where cod_modelo = 0");
    const TDmImpressao::Leitura vazia = dm->le_modelo(TDmImpressao::kOrdemImpressao);
    EXPECT_FALSE(vazia.tem_linha);
    EXPECT_DOUBLE_EQ(vazia.modelo.pag_comprimento, 0.0);

    dm->salva(exemplo());
    EXPECT_EQ(medidas(), "NOTA 21.5 30 1 0.5 1.5 2 7.5 0.5 9");
    EXPECT_TRUE(dm->le_modelo(TDmImpressao::kOrdemImpressao).tem_linha);
}

// A failure at any step of the save (an object refused, the measures refused) leaves the
// objects and measures stored before it, and the next save goes through.
TEST_F(DmImpressaoTest, AFailedSaveLeavesTheStoredModelAsItWas)
{
    dm->salva(exemplo());
    const QStringList antes = objetos();
    const QString medidas_antes = medidas();
    // One trigger refuses any object row inserted with band 99, the other refuses any update of
    // the model row whose footer becomes 99, so each case fails at a different step of the save.
    exec("create exception recusa 'recusado pelo teste'");
    exec("create trigger recusa_objeto for obejetos_modelos before insert as"
         " begin if (new.cod_banda = 99) then exception recusa; end");
    exec("create trigger recusa_modelo for modelos before update as"
         " begin if (new.footer = 99) then exception recusa; end");

    struct Caso
    {
        const char* nome;
        int banda;
        double footer;
    };
    const Caso casos[] = {{"object refused", 99, 1}, {"measures refused", 1, 99}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Modelo m = exemplo();
        m.objetos.removeLast();
        // objects[3] is Banco index 0 in the header band; band 99 makes its insert fail, band 1
        // keeps it valid.
        m.objetos[3].banda = c.banda;
        m.footer = c.footer;
        try {
            dm->salva(m);
            ADD_FAILURE() << "the save went through";
        } catch (const fb::Error& e) {
            EXPECT_TRUE(e.text().contains("recusado pelo teste")) << e.text().toStdString();
        }
        // After the refusal no transaction may stay open on Trans_Update, or the next save would
        // run inside the failed one.
        EXPECT_FALSE(cx->Trans_Update.inTransaction());
        EXPECT_EQ(objetos(), antes);
        EXPECT_EQ(medidas(), medidas_antes);
    }
    // The triggers stay in place, but footer 4 and the usual bands pass them, so this save goes
    // through and changes only the footer.
    Modelo m = exemplo();
    m.footer = 4;
    dm->salva(m);
    EXPECT_EQ(objetos(), antes);
    EXPECT_EQ(medidas(), "NOTA 21.5 30 1 0.5 1.5 2 7.5 0.5 4");
}

TEST_F(DmImpressaoTest, DamagedRowsAreLeftOutNamedAndASecondBoxIsDropped)
{
    Objeto t;
    t.tipo = Tipo::Texto;
    t.texto = "Primeiro";
    insere("TEXTO", 1, para_imagem(t));
    // This image stops partway through the Left value it begins, so it cannot be decoded; it is
    // the second row stored.
    insere("TEXTO", 1, QByteArray("TPF0\x06TLabel\x06Texto1\x04Left\x06\xff", 25));
    t.indice = 2;
    t.texto = "Terceiro";
    insere("TEXTO", 1, para_imagem(t));
    Objeto caixa;
    caixa.tipo = Tipo::Espaco;
    caixa.texto = kTextoEspaco;
    caixa.width = 227;
    // Two boxes are planted, width 227 in band 3 and then width 10 in band 2; only the first one
    // read is kept.
    insere(QStringLiteral("ESPAÇO"), 3, para_imagem(caixa));
    caixa.width = 10;
    insere(QStringLiteral("ESPAÇO"), 2, para_imagem(caixa));

    const TDmImpressao::Leitura l = dm->le_modelo(TDmImpressao::kOrdemDesigner);
    // Exactly one error, which names the damaged row's position and kind together with the object
    // name and class found in its image.
    ASSERT_EQ(l.erros.size(), 1);
    EXPECT_TRUE(l.erros[0].startsWith("Objeto 2 (TEXTO): Imagem do objeto \"Texto1\" (TLabel)"))
        << l.erros[0].toStdString();
    ASSERT_EQ(l.modelo.objetos.size(), 3);
    EXPECT_EQ(l.modelo.objetos[0].texto, "Primeiro");
    EXPECT_EQ(l.modelo.objetos[1].texto, "Terceiro");
    EXPECT_EQ(l.modelo.objetos[2].width, 227);

    // Saving what was read writes back only the three good objects, with one box, so the damaged
    // row and the extra box are dropped.
    dm->salva(l.modelo);
    const QStringList salvos = objetos();
    EXPECT_EQ(salvos.size(), 3);
    EXPECT_EQ(salvos.filter(QStringLiteral("ESPAÇO|")).size(), 1);
}
