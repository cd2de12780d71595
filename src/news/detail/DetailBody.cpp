#include "news/detail/DetailBody.h"

#include "core/store/OfflineImages.h"
#include "platform/services/UserDefaults.h"

#include <QUrl>

namespace {
// The engine ignores text-size-adjust; the body's font size carries the same percentage, and
// every element of the body its own size (inline sizes, <font size>, tables) times the same
// ratio, as are line heights given in points. Sizes are read once per page, before any is
// changed, so that running it again changes nothing.
QString sizeScript(const QString& size, double ratio) {
    return QStringLiteral(
               "(function(){var b=document.getElementsByTagName('body')[0];if(!b)return;"
               "var own=window.lanfengSizes||(window.lanfengSizes=new Map());"
               "var all=Array.prototype.slice.call(b.getElementsByTagName('*'));"
               "all.forEach(function(e){if(own.has(e))return;var s=getComputedStyle(e);"
               "own.set(e,[parseFloat(s.fontSize),/px$/.test(s.lineHeight)?"
               "parseFloat(s.lineHeight):0]);});"
               "b.style.webkitTextSizeAdjust='%1';b.style.fontSize='%1';"
               "all.forEach(function(e){var v=own.get(e);"
               "e.style.setProperty('font-size',v[0]*%2+'px','important');"
               "if(v[1])e.style.setProperty('line-height',v[1]*%2+'px','important');});})()")
        .arg(size)
        .arg(ratio);
}

QString offlineHtml(const NewsModel& model) {
    QString html = model.theNewsContent();
    const QString key = OfflineImages::settingsKey(model.newsid());
    if (key.isNull() || !UserDefaults::standard().contains(key))
        return html;
    for (const QVariant& entry : UserDefaults::standard().list(key)) {
        if (entry.typeId() != QMetaType::QString)
            continue;
        const QString address = entry.toString();
        const QString path = OfflineImages::localPath(address);
        if (address.isEmpty() || path.isNull())
            continue;
        html.replace(address, QUrl::fromLocalFile(path).toString());
    }
    return html;
}
} // namespace

namespace DetailBody {

QString html(const NewsModel& model, bool online) {
    return online ? model.theNewsContent() : offlineHtml(model);
}

QString textSizeScript(const QString& font) {
    if (font.isEmpty() || font == QStringLiteral("小"))
        return sizeScript(QStringLiteral("80%"), 0.8);
    if (font == QStringLiteral("中"))
        return sizeScript(QStringLiteral("100%"), 1.0);
    if (font == QStringLiteral("大"))
        return sizeScript(QStringLiteral("150%"), 1.5);
    return {};
}

QStringList styleScripts(const QString& font, bool night) {
    QStringList scripts;
    if (const QString size = textSizeScript(font); !size.isEmpty())
        scripts << size;

    // Most bodies have no viewport element; the script then changes nothing.
    scripts << QStringLiteral(
        "(function(){var v=document.getElementsByName('viewport')[0];if(v)v.content="
        "'width=self.view.frame.size.width, initial-scale=1.0, minimum-scale=1.0, "
        "maximum-scale=1.0, user-scalable=no';})()");

    scripts << colourScripts(night);
    return scripts;
}

QStringList colourScripts(bool night) {
    // The text's colours are the web view's own day or night colours (colours()).
    return {QStringLiteral("document.getElementsByTagName('body')[0].style.background='%1'")
                .arg(night ? QStringLiteral("black") : QStringLiteral("white"))};
}

WebView::Colours colours(bool night) {
    return night ? WebView::Colours::Night : WebView::Colours::Day;
}

} // namespace DetailBody
