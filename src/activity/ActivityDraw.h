#pragma once

#include <QString>

// An activity's draw settings as the activity page reads them; the quiz hands them on to its
// result screen after a pass, and the result screen to the lucky draw.
struct ActivityDraw {
    QString is_show; // "1" the spinning wheel, "2" the scratch card
    QString prize_name, args_3, args_4, args_5;
    QString name;           // "activity_name"
    QString isAllowToShare; // "activity_share"
    QString shareUrl;       // the activity's picture
    QString nextString;     // "args_1": the prizes' text
};
