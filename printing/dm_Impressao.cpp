/*
 * Reads and saves print model 0 through the named queries declared with the class. le_modelo
 * rereads the MODELOS row, then the OBEJETOS_MODELOS rows kind by kind, decoding each image and
 * collecting a message for each one refused. salva replaces all objects and the measures inside
 * one guarded write on Trans_Update.
 */
#include "printing/dm_Impressao.h"

#include <algorithm>

// Null until assigned. The printout reaches le_modelo through this pointer.
TDmImpressao* DmImpressao = nullptr;

TDmImpressao::TDmImpressao(TDmConexao& conexao) : cx(conexao)
{
    // Registers qy_modelos with the connection's lookups under "modelos", the name abre_lookups
    // reopens.
    cx.lookups.registra("modelos", qy_modelos, true);
}

void TDmImpressao::abre_lookups()
{
    cx.lookups.reabre("modelos");
}

TDmImpressao::Leitura TDmImpressao::le_modelo(std::span<const modelo::Tipo> ordem)
{
    Leitura r;
    // Closing and reopening makes each call read the rows as stored now, not a cursor left by an
    // earlier read.
    qy_leitura.close();
    qy_leitura.open();
    // Without the row, every measure stays 0, but the objects are still read.
    r.tem_linha = !qy_leitura.isEmpty();
    if (r.tem_linha) {
        modelo::Modelo& m = r.modelo;
        m.pag_largura = qy_leitura.asDouble("PAG_LARGURA");
        m.pag_comprimento = qy_leitura.asDouble("PAG_COMPRIMENTO");
        m.margem_esquerda = qy_leitura.asDouble("MARGEM_ESQUERDA");
        m.margem_direita = qy_leitura.asDouble("MARGEM_DIREITA");
        m.margem_superior = qy_leitura.asDouble("MARGEM_SUPERIOR");
        m.margem_inferior = qy_leitura.asDouble("MARGEM_INFERIOR");
        m.header = qy_leitura.asDouble("HEADER");
        m.detail = qy_leitura.asDouble("DETAIL");
        m.footer = qy_leitura.asDouble("FOOTER");
    }

    for (modelo::Tipo t : ordem) {
        qy_lista_objeto.close();
        qy_lista_objeto.setText("tipo", modelo::palavra(t));
        qy_lista_objeto.open();
        for (bool ha = qy_lista_objeto.first(); ha; ha = qy_lista_objeto.next()) {
            QString erro;
            std::optional<modelo::Objeto> o =
                modelo::de_imagem(t, qy_lista_objeto.asInt("COD_BANDA"), qy_lista_objeto.asBytes("INI"), &erro);
            if (o)
                r.modelo.objetos.append(std::move(*o));
            else
                r.erros.append(QStringLiteral("Objeto %1 (%2): %3")
                                   .arg(qy_lista_objeto.asInt("COD_OBJETO"))
                                   .arg(modelo::palavra(t), erro));
            // The loop stops after the first ESPAÇO row whether it loaded or was refused, so a
            // damaged first box means no box at all.
            if (t == modelo::Tipo::Espaco)
                break; // only one additional-information box per model
        }
        qy_lista_objeto.close();
    }
    return r;
}

void TDmImpressao::salva(const modelo::Modelo& m)
{
    // The box first, then each kind by index, so the new keys keep the indices.
    QList<const modelo::Objeto*> ordem;
    for (modelo::Tipo t :
         {modelo::Tipo::Espaco, modelo::Tipo::Texto, modelo::Tipo::Banco, modelo::Tipo::Linha, modelo::Tipo::Figura}) {
        QList<const modelo::Objeto*> do_tipo = m.do_tipo(t);
        // stable_sort keeps the read order among equal indices. The cut below then keeps only the
        // first ESPAÇO.
        std::stable_sort(do_tipo.begin(), do_tipo.end(),
                         [](const modelo::Objeto* a, const modelo::Objeto* b) { return a->indice < b->indice; });
        if (t == modelo::Tipo::Espaco && do_tipo.size() > 1)
            do_tipo.resize(1);
        ordem += do_tipo;
    }

    // Every statement below runs on Trans_Update under this guard, and none of it is final until
    // commit.
    fb::WriteGuard guarda(cx.Trans_Update);
    // Deletes all old objects of model 0 before the inserts, so objects removed in the designer
    // disappear.
    Qy_del_lixo.execute();
    for (const modelo::Objeto* o : ordem) {
        Qy_ins_objeto.setText("tipo", modelo::palavra(o->tipo));
        Qy_ins_objeto.setBlobBytes("ini", modelo::para_imagem(*o));
        Qy_ins_objeto.setInt("cod_banda", o->banda);
        Qy_ins_objeto.execute();
    }
    // Both statements get the same values, so whichever one runs writes the same row.
    for (fb::Query* q : {&qy_up, &qy_ins_modelo}) {
        q->setText("nome", QStringLiteral("NOTA"));
        q->setDouble("pag_largura", m.pag_largura);
        q->setDouble("pag_comprimento", m.pag_comprimento);
        q->setDouble("margem_esquerda", m.margem_esquerda);
        q->setDouble("margem_direita", m.margem_direita);
        q->setDouble("margem_superior", m.margem_superior);
        q->setDouble("margem_inferior", m.margem_inferior);
        q->setDouble("header", m.header);
        q->setDouble("detail", m.detail);
        q->setDouble("footer", m.footer);
    }
    // When no row is updated, the MODELOS row is missing, so it is inserted instead.
    if (qy_up.execute() == 0)
        qy_ins_modelo.execute();
    guarda.commit();
}
