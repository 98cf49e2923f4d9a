#include "platform/ui/FormGrid.h"

#include "support/Keys.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A firm's form as the registries lay it out: a lookup with its button in a layout, a
// narrow state box, a memo, and a bare group box holding a grid of its own. The fields
// are created bottom-up, so the order of creation is never the tab order.
class FormGridTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        obs = field<QPlainTextEdit>("EdObs");
        fiscal = new QGroupBox(" Dados Fiscais ", &form);
        st = new QLineEdit(fiscal);
        st->setObjectName("EdST");
        cf = new QLineEdit(fiscal);
        cf->setObjectName("EdCF");
        ie = field<QLineEdit>("EdInsc_Estadual");
        cnpj = field<QLineEdit>("EdCNPJ");
        uf = field<QLineEdit>("EdEstado");
        cidade = field<QLineEdit>("EdCidade");
        bairro = field<QLineEdit>("EdBairro");
        cep = field<QLineEdit>("EdCEP");
        cep->setMaximumWidth(90); // narrowed by the form itself
        comissao = field<QLineEdit>("EdComissao");
        repres = field<QComboBox>("EdRepresentante");
        novo = field<QToolButton>("BtNovo");
        novo->setFocusPolicy(Qt::NoFocus);
        nome = field<QLineEdit>("EdNome");

        inner = std::make_unique<ui::FormGrid>(fiscal, QList<QList<ui::Cell>>{{{"ST:", st}}, {{"CF:", cf}}});
        auto* linha = new QHBoxLayout;
        linha->addWidget(repres, 1);
        linha->addWidget(novo);
        grid = std::make_unique<ui::FormGrid>(
            &form, QList<QList<ui::Cell>>{{{"Nome:", nome, 5}},
                                          {{"Repres.:", linha, 3}, {"Comissão (%):", comissao}},
                                          {{"CEP:", cep}, {"Bairro:", bairro, 3}},
                                          {{"Cidade:", cidade, 3}, {.caption = "UF:", .field = uf, .width = 50}},
                                          {{"CNPJ/CPF:", cnpj, 2}, {"Insc. Estadual:", ie, 2}},
                                          {{.field = fiscal, .span = 3, .bare = true}, {"Obs:", obs, 2}}});
        lay = qobject_cast<QGridLayout*>(form.layout());
        ASSERT_NE(lay, nullptr);
    }

    template <typename W>
    W* field(const char* name)
    {
        auto* w = new W(&form);
        w->setObjectName(name);
        return w;
    }

    struct Place
    {
        int row = -1, column = -1, span = 0;
    };
    Place place(QWidget* w) const
    {
        Place p;
        int rows = 0;
        const int i = lay->indexOf(w);
        if (i >= 0)
            lay->getItemPosition(i, &p.row, &p.column, &rows, &p.span);
        return p;
    }
    QLabel* caption(int row, int column) const
    {
        QLayoutItem* item = lay->itemAtPosition(row, column);
        return item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
    }

    QWidget form;
    QPlainTextEdit* obs;
    QGroupBox* fiscal;
    QLineEdit *st, *cf, *ie, *cnpj, *uf, *cidade, *bairro, *cep, *comissao, *nome;
    QComboBox* repres;
    QToolButton* novo;
    std::unique_ptr<ui::FormGrid> inner, grid;
    QGridLayout* lay = nullptr;
};

TEST_F(FormGridTest, CaptionsPrecedeTheirFieldsAcrossTheirSpans)
{
    struct Case
    {
        QWidget* field;
        Place at;
        QString caption; // empty: a bare cell, no caption before it
    };
    const QList<Case> cases = {
        {nome, {0, 1, 5}, "Nome:"},     {comissao, {1, 5, 1}, "Comissão (%):"}, {cep, {2, 1, 1}, "CEP:"},
        {bairro, {2, 3, 3}, "Bairro:"}, {cidade, {3, 1, 3}, "Cidade:"},         {uf, {3, 5, 1}, "UF:"},
        {cnpj, {4, 1, 2}, "CNPJ/CPF:"}, {ie, {4, 4, 2}, "Insc. Estadual:"},     {fiscal, {5, 0, 3}, {}},
        {obs, {5, 4, 2}, "Obs:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field->objectName().toStdString());
        const Place p = place(c.field);
        EXPECT_EQ(p.row, c.at.row);
        EXPECT_EQ(p.column, c.at.column);
        EXPECT_EQ(p.span, c.at.span);
        if (c.caption.isEmpty())
            continue;
        QLabel* label = caption(p.row, p.column - 1);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), c.caption);
        EXPECT_EQ(label->buddy(), c.field);
    }

    // The lookup's layout takes the cell; its caption names the box, not the button.
    QLabel* label = caption(1, 0);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Repres.:");
    EXPECT_EQ(label->buddy(), repres);
    EXPECT_EQ(place(repres).row, -1) << "inside the row's layout, not a cell of its own";

    for (int column = 0; column < 6; ++column)
        EXPECT_EQ(lay->columnStretch(column), column % 2) << "column " << column;
}

TEST_F(FormGridTest, NarrowFieldsKeepTheirWidthAndMemoCaptionsSitAtTheTop)
{
    EXPECT_EQ(uf->maximumWidth(), 50);
    form.resize(900, 400);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    // Given a width by the grid or by the form, a field keeps it at its column's left,
    // and does not narrow the column the fields above and below it share.
    for (QLineEdit* narrow : {uf, cep}) {
        SCOPED_TRACE(narrow->objectName().toStdString());
        const Place p = place(narrow);
        const QRect cell = lay->cellRect(p.row, p.column);
        EXPECT_EQ(narrow->width(), narrow->maximumWidth());
        EXPECT_EQ(narrow->x(), cell.left());
        EXPECT_GT(cell.width(), 2 * narrow->width());
    }
    // The others fill their columns.
    EXPECT_EQ(nome->x(), lay->cellRect(0, 1).left());
    EXPECT_EQ(nome->geometry().right(), lay->cellRect(0, 5).right());
    EXPECT_GT(cidade->width(), 3 * uf->width());

    // A memo's caption sits at its first line, not beside its middle.
    QLabel* memo = caption(5, 3);
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->y(), obs->y());
    EXPECT_LT(memo->height(), obs->height() / 2);
}

TEST_F(FormGridTest, TabFollowsTheRowsIntoLayoutsAndGroupBoxes)
{
    const QList<QWidget*> order = {nome, repres, comissao, cep, bairro, cidade, uf, cnpj, ie, st, cf, obs};
    EXPECT_EQ(grid->fields(), order);
    EXPECT_EQ(inner->fields(), (QList<QWidget*>{st, cf}));

    ASSERT_TRUE(testsupport::activate(&form));
    nome->setFocus();
    for (int i = 1; i < order.size(); ++i) {
        QWidget* from = QApplication::focusWidget();
        ASSERT_NE(from, nullptr);
        QTest::keyClick(from, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), order[i])
            << "after " << from->objectName().toStdString() << " came "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing");
    }
}

} // namespace
