#pragma once

#include <QString>
#include <functional>

class NewsModel;
class ViewController;

// The one way into the news detail: builds and wires the screen, pushes it over the opener and
// has the server count the click ("newClickNum_app.do"); the counts of a successful reply show
// in the detail and reach the opener.
namespace DetailOpener {

struct Options {
    // Pushed once the count is answered, with the counts it gives, rather than at once; a count
    // that is not answered opens nothing.
    bool pushAfterCount = false;
    // The carousel's opening: titled with the paper's name; no click counted, no count blocks.
    bool fromCarousel = false;
    // The item's counts from a successful count reply.
    std::function<void(const QString& comment, const QString& clicks)> counted;
    // The item's comment count after each comment saved in the detail.
    std::function<void(int count)> commentCount;
};

// False when nothing opens: from stands on no navigation stack.
bool open(ViewController* from, const NewsModel& model, Options options = {});

} // namespace DetailOpener
