#pragma once

#include "devserver/Action.h"

#include <QJsonObject>
#include <QString>
#include <QVariantList>

// One page (ten items, newest first) of the news matching a WHERE clause, in the list reply's
// form with "pageMap".
QJsonObject newsListPage(ServerContext& c, const QString& where, const QVariantList& values,
                         int pageNum);
