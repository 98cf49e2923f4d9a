/*
 * Turns a stored value into the text a list cell shows: null as empty, and numbers, dates,
 * date-times and times by the given pattern when there is one, otherwise by fixed defaults.
 */
#include "platform/grid/CellText.h"

#include "core/Format.h"

#include <QDateTime>

namespace ui {

namespace {

bool isNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

} // namespace

QString cellText(const QVariant& value, const QString& format)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (isNumber(value)) {
        if (!format.isEmpty())
            return core::formatNumber(value.toDouble(), format);
        // Without a pattern a fraction keeps up to 15 significant digits and swaps its point for a
        // comma, so 2.5 shows as 2,5.
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
            return QString::number(value.toDouble(), 'g', 15).replace(u'.', u',');
        return value.toString();
    }
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(format.isEmpty() ? QStringLiteral("dd/MM/yyyy") : format);
    if (value.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = value.toDateTime();
        if (!format.isEmpty())
            return dt.toString(format);
        // A date-time at exactly midnight is taken as a plain date and shows without its time.
        return dt.toString(dt.time() == QTime(0, 0) ? QStringLiteral("dd/MM/yyyy")
                                                    : QStringLiteral("dd/MM/yyyy HH:mm"));
    }
    if (value.typeId() == QMetaType::QTime)
        return value.toTime().toString(format.isEmpty() ? QStringLiteral("HH:mm") : format);
    return value.toString();
}

} // namespace ui
