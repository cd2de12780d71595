#pragma once

#include "core/store/NewsModel.h"
#include "platform/WebView.h"

#include <QString>
#include <QStringList>

// The detail page's body: the HTML it shows and the scripts that style it.
namespace DetailBody {

// The item's HTML; offline, with the addresses of its stored pictures turned into their files.
QString html(const NewsModel& model, bool online);
// The text size for the font setting ("小", "中", "大"), reaching every text of the body; empty
// for another setting.
QString textSizeScript(const QString& font);
// Run once the body has loaded, in order: the text size for the font setting ("小", "中",
// "大"; none for another), the viewport, then the day or night colours.
QStringList styleScripts(const QString& font, bool night);
// The page's ground by day or night.
QStringList colourScripts(bool night);
// The text's colours by day or night, which the body's web view applies itself.
WebView::Colours colours(bool night);

} // namespace DetailBody
