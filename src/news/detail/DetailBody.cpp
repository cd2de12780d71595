#include "news/detail/DetailBody.h"

#include "core/store/OfflineImages.h"
#include "platform/services/UserDefaults.h"

#include <QUrl>

namespace {
// The engine ignores text-size-adjust; the body's font size carries the same percentage.
QString textSizeScript(const QString& size) {
    return QStringLiteral("(function(){var b=document.getElementsByTagName('body')[0];"
                          "b.style.webkitTextSizeAdjust='%1';b.style.fontSize='%1';})()")
        .arg(size);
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

QStringList styleScripts(const QString& font, bool night) {
    QStringList scripts;
    if (font.isEmpty() || font == QStringLiteral("小"))
        scripts << textSizeScript(QStringLiteral("80%"));
    else if (font == QStringLiteral("中"))
        scripts << textSizeScript(QStringLiteral("100%"));
    else if (font == QStringLiteral("大"))
        scripts << textSizeScript(QStringLiteral("150%"));

    // Most bodies have no viewport element; the script then changes nothing.
    scripts << QStringLiteral(
        "(function(){var v=document.getElementsByName('viewport')[0];if(v)v.content="
        "'width=self.view.frame.size.width, initial-scale=1.0, minimum-scale=1.0, "
        "maximum-scale=1.0, user-scalable=no';})()");

    scripts << QStringLiteral(
                   "document.getElementsByTagName('body')[0].style.webkitTextFillColor= '%1'")
                   .arg(night ? QStringLiteral("white") : QStringLiteral("black"));
    scripts << QStringLiteral("document.getElementsByTagName('body')[0].style.background='%1'")
                   .arg(night ? QStringLiteral("black") : QStringLiteral("white"));
    return scripts;
}

} // namespace DetailBody
