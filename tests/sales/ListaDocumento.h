#pragma once
// A document list (invoices, orders) as the main window shows it, over the sales fixture:
// the frame, customers of its own, and the rows its grid shows.
#include "NotasTest.h"

#include "patterns/Fr_Documento.h"
#include "platform/grid/QueryGrid.h"
#include "platform/grid/QueryModel.h"
#include "support/Keys.h"

class ListaDocumento : public NotasTest
{
protected:
    // The frame the main window shows under `titulo`; null (a failure) when it shows none.
    template <typename Frame>
    static Frame* mostra(const char* titulo)
    {
        if (!testsupport::activate(FPrincipal) || !FPrincipal->mostra_frame(titulo)) {
            ADD_FAILURE() << "the main window did not show " << titulo;
            return nullptr;
        }
        auto* fr = qobject_cast<Frame*>(FPrincipal->frame(titulo));
        if (!fr)
            ADD_FAILURE() << titulo << " is not the expected frame";
        return fr;
    }
    static int cliente(const QString& nome)
    {
        return insere(QStringLiteral("insert into clientes (nome) values ('%1') returning cod_cliente").arg(nome));
    }
    // The rows the grid shows (as far as read), the columns of each (or one) joined by "|".
    static QStringList grade(TFrDocumento* fr, int coluna = -1)
    {
        QStringList out;
        ui::QueryModel* m = fr->Grid->queryModel();
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList cols;
            for (int c = 0; c < m->columnCount(); ++c)
                if (coluna == -1 || c == coluna)
                    cols << m->index(r, c).data().toString();
            out << cols.join('|');
        }
        return out;
    }
};
