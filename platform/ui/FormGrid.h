#pragma once
// The layout of an edit form's fields: rows of captions and fields on one grid, as the
// registry forms and the document headers show them. Captions keep their width, fields
// take the rest; a field given a width stays that narrow, beside its caption.
//
//   ui::FormGrid grid(GrDados, {{{"Nome:", EdNome, 5}},
//                               {{"Cidade:", EdCidade, 3}, {.caption = "UF:", .field = EdEstado, .width = 50}},
//                               {{.field = GrCompra, .span = 3, .bare = true}, {.field = GrVenda, .span = 3, .bare =
//                               true}}});

#include <QList>
#include <QString>

class QLayout;
class QWidget;

namespace ui {

// A caption and what it names, in a row of a FormGrid.
struct Cell
{
    // One field, or a row of controls held in a layout (a lookup box with its buttons).
    struct Content
    {
        Content(QWidget* w = nullptr) : widget(w) {}
        Content(QLayout* l) : layout(l) {}
        QWidget* widget = nullptr;
        QLayout* layout = nullptr;
    };

    QString caption{};
    Content field{};
    // Grid columns the field takes after its caption's; a bare cell's in all.
    int span = 1;
    // When positive, the field's maximum width.
    int width = 0;
    // No caption column: the field starts where a caption would (a group box of fields).
    bool bare = false;
};

class FormGrid
{
public:
    // Lays the rows out on a new grid layout of `target`, which has none yet: each
    // caption in a column of its own before its field, a memo's caption at its top.
    // Sets the tab order of the fields as listed.
    FormGrid(QWidget* target, const QList<QList<Cell>>& rows);

    // The widgets that take the focus from the keyboard, row by row and left to right,
    // those inside a layout or a bare group box in that one's own order.
    const QList<QWidget*>& fields() const { return m_fields; }

private:
    QList<QWidget*> m_fields;
};

} // namespace ui
