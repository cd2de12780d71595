#pragma once

#include <QImage>
#include <QObject>
#include <QWidget>
#include <functional>
#include <optional>

// Picks a picture as the phone's image picker does: from the album (a file dialog over the
// window) or the camera (there is none here, so it is reported unavailable). The result comes
// on the main thread, never once the context is gone; nothing (std::nullopt) when cancelled.
namespace ImagePicker {
enum class SourceType { PhotoLibrary, Camera };

using Done = std::function<void(const std::optional<QImage>& originalImage)>;
// Stands in for the dialog (tests, tools): answers one request.
using Script = std::function<void(SourceType source, Done done)>;

bool isSourceTypeAvailable(SourceType source);

// Shows the picker over host's window. The picture handed back is the one picked, uncropped.
void present(QWidget* host, SourceType source, QObject* context, Done done);

// Replaces the dialog; an empty script restores it.
void setScript(Script script);
} // namespace ImagePicker
