#pragma once

#include "platform/screens/AppEvents.h"
#include "platform/views/TableView.h"
#include "support/Gestures.h"
#include "support/WindowShot.h"

#include <QTest>

// How far a user gets down a list: the finger drags it up slowly, times times, from near its
// bottom edge to near its top, and lets it come to rest after each. Returns the last row's frame
// in the window's coordinates (empty when the list has no rows or the last row is not built).
inline QRect lastRowAfterDragging(TableView* table, int times = 3) {
    const int x = table->width() / 2;
    for (int i = 0; i < times; ++i) {
        slowDrag(table, QPoint(x, table->height() - 5), QPoint(x, 5));
        if (!QTest::qWaitFor([] { return ActivityMonitor::animations() == 0; }, 10000))
            return {};
    }
    const int sections = table->numberOfSections();
    if (sections == 0 || table->numberOfRowsInSection(sections - 1) == 0)
        return {};
    const IndexPath last{sections - 1, table->numberOfRowsInSection(sections - 1) - 1};
    const TableViewCell* cell = table->cellForRowAtIndexPath(last);
    if (!cell || !cell->isVisible())
        return {};
    return QRect(cell->mapTo(table->window(), QPoint(0, 0)), cell->size());
}
