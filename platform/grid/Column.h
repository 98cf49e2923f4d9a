#pragma once
// How one column of a list is taken from its query and shown.

#include <QString>
#include <Qt>
#include <functional>

namespace fb {
class Query;
}

namespace ui {

// Written with designated initializers, {.title = "Preço", .field = "PRECO", .width = 90};
// every member has a default, so any may be left out.
struct Column
{
    QString title{};
    QString field{};  // the query's field; may be empty for a calculated column
    QString format{}; // number pattern for core::formatNumber ("#,##0.00"), or a date
                      // pattern ("dd/MM/yyyy"); empty: the value as text
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    // Optional: the text of a calculated column (e.g. quantity + " " + unit), read from
    // the query's cached row; it takes precedence over field and format.
    std::function<QString(fb::Query&, int row)> compute{};
    int width = 0; // pixels; 0 leaves the view's default
};

} // namespace ui
