#include "news/detail/DetailBody.h"

#include "core/store/OfflineImages.h"
#include "platform/services/UserDefaults.h"

#include <QUrl>

namespace {
// The engine ignores text-size-adjust; the body's font size carries the same percentage. A page
// without a doctype gives its tables the default size instead of the body's, so they are told
// to take it.
QString sizeScript(const QString& size) {
    return QStringLiteral("(function(){var b=document.getElementsByTagName('body')[0];"
                          "b.style.webkitTextSizeAdjust='%1';b.style.fontSize='%1';"
                          "var s=document.createElement('style');"
                          "s.textContent='table{font-size:inherit}';"
                          "(document.head||document.documentElement).appendChild(s);})()")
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

QString textSizeScript(const QString& font) {
    if (font.isEmpty() || font == QStringLiteral("小"))
        return sizeScript(QStringLiteral("80%"));
    if (font == QStringLiteral("中"))
        return sizeScript(QStringLiteral("100%"));
    if (font == QStringLiteral("大"))
        return sizeScript(QStringLiteral("150%"));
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

    scripts << QStringLiteral(
                   "document.getElementsByTagName('body')[0].style.webkitTextFillColor= '%1'")
                   .arg(night ? QStringLiteral("white") : QStringLiteral("black"));
    scripts << QStringLiteral("document.getElementsByTagName('body')[0].style.background='%1'")
                   .arg(night ? QStringLiteral("black") : QStringLiteral("white"));
    return scripts;
}

} // namespace DetailBody
