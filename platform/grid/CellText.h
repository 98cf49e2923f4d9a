#pragma once
// The text a list shows for one stored value.

#include <QString>
#include <QVariant>

namespace ui {

// Null shows as nothing. With a pattern, numbers go through core::formatNumber and
// dates through QDate/QDateTime::toString. Without one, dates read dd/MM/yyyy (with
// HH:mm when a time is set) and fractions take a decimal comma, as clerks read them.
QString cellText(const QVariant& value, const QString& format = {});

} // namespace ui
