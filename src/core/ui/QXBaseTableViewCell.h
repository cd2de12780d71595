#pragma once

#include "platform/views/TableViewCell.h"

#include <QVariant>

// A table cell laid out from one data object, which can tell the height of its row for an object.
// Subclasses lay themselves out in initWithData and hide heightWithData with their own rule.
// No cell derives from it yet.
class QXBaseTableViewCell : public TableViewCell {
    Q_OBJECT
public:
    explicit QXBaseTableViewCell(const QString& reuseIdentifier = QString(),
                                 QWidget* parent = nullptr);

    virtual void initWithData(const QVariant& data);
    static double height();
    static double heightWithData(const QVariant& data);

    const QVariant& data() const { return m_data; }
    void setData(const QVariant& data) { m_data = data; }

private:
    QVariant m_data;
};
