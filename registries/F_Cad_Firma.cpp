#include "registries/F_Cad_Firma.h"

#include "platform/fb/Fb.h"
#include "platform/ui/DocNumberEdit.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/TextCase.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <algorithm>

namespace {
const char* const kMascaraFone = "(99) 9999-9999;1; ";
} // namespace

TFCad_Firma::TFCad_Firma(QWidget* parent, const Textos& textos, ui::FormKeyOptions teclas)
    : TFCad_Registro(parent, textos.caption, textos.grupo, {"BtVoltar", "&Voltar", {}}, teclas), m_textos(textos)
{
    QWidget* g = GrDados;
    EdNome = registro::maiusculas(g, "EdNome", 60);
    EdEndereco = registro::maiusculas(g, "EdEndereco", 70);
    EdCEP = registro::campo<ui::MaskEdit>(g, "EdCEP");
    EdCEP->setEditMask("99999-999;1; ");
    EdBairro = registro::maiusculas(g, "EdBairro", 30);
    EdCidade = registro::maiusculas(g, "EdCidade", 30);
    EdEstado = registro::maiusculas(g, "EdEstado", 2);
    EdEstado->setMaximumWidth(50);
    EdCNPJ = registro::campo<ui::DocNumberEdit>(g, "EdCNPJ");
    EdCNPJ->setMode(core::DocMode::Cnpj);
    EdInsc_Estadual = registro::maiusculas(g, "EdInsc_Estadual", 20);
    EdEmail = registro::campo<QLineEdit>(g, "EdEmail");
    ui::setLower(EdEmail, 100);
    EdObs = registro::campo<QPlainTextEdit>(g, "EdObs");
    EdObs->setTabChangesFocus(true);  // Enter breaks the line; Tab leaves
}

void TFCad_Firma::cria_contato()
{
    EdResponsavel = registro::maiusculas(GrDados, "EdResponsavel", 60);
    EdFone1 = fone("EdFone1");
    EdFone2 = fone("EdFone2");
    EdFone3 = fone("EdFone3");
}

ui::MaskEdit* TFCad_Firma::fone(const char* nome)
{
    auto* f = registro::campo<ui::MaskEdit>(GrDados, nome);
    f->setEditMask(kMascaraFone);
    return f;
}

void TFCad_Firma::dispoe(const QList<QList<Celula>>& linhas)
{
    auto* lay = new QGridLayout(GrDados);
    int largura = 0;
    for (int l = 0; l < linhas.size(); ++l) {
        int coluna = 0;
        for (const Celula& c : linhas[l]) {
            const bool memo = qobject_cast<QPlainTextEdit*>(c.campo);
            lay->addWidget(new QLabel(c.legenda, GrDados), l, coluna, memo ? Qt::AlignTop : Qt::Alignment());
            if (c.grupo) {
                lay->addLayout(c.grupo, l, coluna + 1, 1, c.colunas);
            } else {
                // A field kept narrow stays beside its caption.
                const bool estreito = c.campo->maximumWidth() < QWIDGETSIZE_MAX;
                lay->addWidget(c.campo, l, coluna + 1, 1, c.colunas, estreito ? Qt::AlignLeft : Qt::Alignment());
            }
            coluna += 1 + c.colunas;
        }
        largura = std::max(largura, coluna);
    }
    // The fields take the width; the captions keep theirs.
    for (int c = 1; c < largura; c += 2)
        lay->setColumnStretch(c, 1);
}

void TFCad_Firma::padroes()
{
    EdCidade->setText("PORTO ALEGRE");
    EdEstado->setText("RS");
}

void TFCad_Firma::carrega_firma(fb::Query& r)
{
    EdNome->setText(r.asString("NOME"));
    EdEndereco->setText(r.asString("ENDERECO"));
    EdCEP->setMaskedText(r.asString("CEP"));
    EdBairro->setText(r.asString("BAIRRO"));
    EdCidade->setText(r.asString("CIDADE"));
    EdEstado->setText(r.asString("ESTADO"));
    EdCNPJ->setDocText(r.asString("CNPJ"));
    EdInsc_Estadual->setText(r.asString("INSC_ESTADUAL"));
    EdEmail->setText(r.asString("EMAIL"));
    EdObs->setPlainText(r.asString("OBS"));
    if (EdResponsavel) {
        EdResponsavel->setText(r.asString("RESPONSAVEL"));
        EdFone1->setMaskedText(r.asString("FONE1"));
        EdFone2->setMaskedText(r.asString("FONE2"));
        EdFone3->setMaskedText(r.asString("FONE3"));
    }
}

void TFCad_Firma::preenche_firma(fb::Query& q)
{
    q.setText("BAIRRO", EdBairro->text());
    q.setText("CEP", EdCEP->maskedText());
    q.setText("CIDADE", EdCidade->text());
    q.setText("CNPJ", EdCNPJ->docText());
    q.setText("EMAIL", EdEmail->text());
    q.setText("ENDERECO", EdEndereco->text());
    q.setText("ESTADO", EdEstado->text());
    q.setText("INSC_ESTADUAL", EdInsc_Estadual->text());
    q.setText("NOME", EdNome->text());
    q.setBlobText("OBS", EdObs->toPlainText());
    if (EdResponsavel) {
        q.setText("RESPONSAVEL", EdResponsavel->text());
        q.setText("FONE1", EdFone1->maskedText());
        q.setText("FONE2", EdFone2->maskedText());
        q.setText("FONE3", EdFone3->maskedText());
    }
}

bool TFCad_Firma::valida()
{
    if (EdNome->text().trimmed().isEmpty()) {
        registro::falha(EdNome, m_textos.semNome);
        return false;
    }
    // A number left wrong by a click straight on the confirm button is caught here.
    return nome_permitido() && EdCNPJ->check();
}

QString TFCad_Firma::mensagem_insercao() const
{
    return m_textos.cadastrado;
}
