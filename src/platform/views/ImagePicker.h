#pragma once

#include <QImage>
#include <QObject>
#include <QWidget>
#include <functional>
#include <optional>

// Picks a picture as the phone's image picker does: from the album (a screen presented over the
// host's screen, opening the user's pictures folder) or the camera (there is none here, so it is
// reported unavailable). The result comes on the main thread, never once the context is gone;
// nothing (std::nullopt) when cancelled.
namespace ImagePicker {
enum class SourceType { PhotoLibrary, Camera };

using Done = std::function<void(const std::optional<QImage>& originalImage)>;
// Stands in for the album (tests, tools): answers one request.
using Script = std::function<void(SourceType source, Done done)>;
// Shows what the album cannot open, inside the window; without one the album shows its own box.
using Tell = std::function<void(const QString& message)>;

bool isSourceTypeAvailable(SourceType source);

// Presents the album over host's screen. The picture handed back is the one picked, uncropped.
void present(QWidget* host, SourceType source, QObject* context, Done done, Tell tell = {});

// Replaces the album; an empty script restores it.
void setScript(Script script);
} // namespace ImagePicker
