#pragma once

#include <QImage>

// Told by the avatar upload (the directory's Screens::headImage) when the new picture is on the
// server.
class HeadImageDelegate {
public:
    virtual ~HeadImageDelegate() = default;
    virtual void changeHeadImage(const QImage& image) = 0;
};
