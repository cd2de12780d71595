#pragma once

#include <QPixmap>

// Told by the avatar upload when the new picture is on the server.
class HeadImageDelegate {
public:
    virtual ~HeadImageDelegate() = default;
    virtual void changeHeadImage(const QPixmap& image) = 0;
};
