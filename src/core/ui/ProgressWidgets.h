#pragma once

#include <QLabel>
#include <QPointer>
#include <functional>

class ProgressBar;

// The application's download progress bar and its percent label. They belong to the
// application, which hands them out here; a screen only places and shows them.
namespace ProgressWidgets {
struct Widgets {
    QPointer<ProgressBar> bar;
    QPointer<QLabel> label;
};
using Provider = std::function<Widgets()>;

void setProvider(Provider provider);
// Empty pointers when the application has none.
Widgets get();
// Shows or hides both; while they are in no view they keep the state for the view that places
// them next.
void setShown(bool shown);
bool isShown();
// Puts both into view (at the frames they have), shown or hidden as they stand.
void placeIn(QWidget* view);
// Takes the two out of view, so that a screen being destroyed does not destroy them.
void detachFrom(QWidget* view);
} // namespace ProgressWidgets
