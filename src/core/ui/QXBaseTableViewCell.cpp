/*
 * The default cell: laying out from data does nothing and both height queries give 0 until a
 * subclass hides them with its own.
 */
#include "core/ui/QXBaseTableViewCell.h"

QXBaseTableViewCell::QXBaseTableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(reuseIdentifier, parent) {}

void QXBaseTableViewCell::initWithData(const QVariant& data) {
    Q_UNUSED(data)
}

double QXBaseTableViewCell::height() {
    return 0;
}

double QXBaseTableViewCell::heightWithData(const QVariant& data) {
    Q_UNUSED(data)
    return 0;
}
