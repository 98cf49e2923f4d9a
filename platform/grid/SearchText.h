#pragma once
// Text folded for type-ahead search: upper case without accents, so that a clerk who
// types "acao" or "AÇÃO" finds "Ação".

#include <QString>

namespace ui {

QString searchFold(const QString& text);

} // namespace ui
