#pragma once

#include "core/store/NewsModel.h"
#include "core/ui/Screens.h"
#include "support/ScreenFixture.h"

#include <QFile>
#include <QHash>
#include <QImage>
#include <QRegularExpression>
#include <QStringList>
#include <functional>

// Every entry of the screen directory, and a way to open each as its callers do: by its name,
// or with arguments for the entries that take them. Needs the directory defined
// (AppScreens::defineAll).
namespace ScreenEntries {

constexpr int kWait = 30000;

// The entries taking arguments, as the directory's header declares them: each
// "Entry<...>& name()" and each "defineName(...)" besides the plain "define".
inline QStringList typedEntries(const QString& screensHeader) {
    QFile header(screensHeader);
    if (!header.open(QIODevice::ReadOnly))
        return {QStringLiteral("(%1 unreadable)").arg(screensHeader)};
    const QString code = QString::fromUtf8(header.readAll());
    QStringList out;
    static const QRegularExpression entry(QStringLiteral(R"(Entry<[^;]*>&\s+(\w+)\(\);)"));
    for (const auto& m : entry.globalMatch(code))
        out << m.captured(1);
    static const QRegularExpression opener(QStringLiteral(R"(void\s+define(\w+)\()"));
    for (const auto& m : opener.globalMatch(code)) {
        QString name = m.captured(1);
        name[0] = name[0].toLower();
        out << name;
    }
    return out;
}

// Every name and typed entry, each once.
inline QStringList all(const QString& screensHeader) {
    QStringList entries = Screens::names() + typedEntries(screensHeader);
    entries.removeDuplicates();
    return entries;
}

// screen pushed over the top one and shown in place; nullptr when it does not show.
inline ViewController* pushed(const ScreenFixture& f, ViewController* screen) {
    if (!screen)
        return nullptr;
    f.push(screen);
    return QTest::qWaitFor([&] { return f.settled(screen); }, kWait) ? screen : nullptr;
}

// News 4 of the sample data, as the recommended list carries it: a title of several lines.
inline NewsModel longNews() {
    NewsModel news;
    news.setNewsid(QStringLiteral("4"));
    news.setBName(QStringLiteral("集团要闻"));
    news.setTitle(
        QStringLiteral("集团要闻：岚峰汽车与多家合作伙伴在华东区域经销商大会上共同发布新一"
                       "代智能混动平台及全系车型升级计划，并宣布售后服务体系全面优化"));
    news.setComment(QStringLiteral("5"));
    news.setClickOnThe(QStringLiteral("321"));
    news.setToShare(QStringLiteral("1"));
    news.setUrl(QStringLiteral("/news/page.html?id=4"));
    return news;
}

using Opening = std::function<ViewController*(const ScreenFixture&)>;

// How the entries taking arguments are opened, as their callers open them.
inline const QHash<QString, Opening>& typedOpenings() {
    static const QHash<QString, Opening> cases{
        {"commentList",
         [](const ScreenFixture& f) {
             NewsModel news;
             news.setNewsid(QStringLiteral("13")); // five comments, one a reply
             news.setTitle(QStringLiteral("岚峰工厂开放日圆满结束"));
             return pushed(f, Screens::commentList().make(news, {}));
         }},
        {"ownProfile",
         [](const ScreenFixture& f) { return pushed(f, Screens::ownProfile().make(false, {})); }},
        {"headImage",
         [](const ScreenFixture& f) {
             QImage avatar(120, 120, QImage::Format_RGB32);
             avatar.fill(QColor(200, 120, 60));
             return pushed(f, Screens::headImage().make(avatar, nullptr));
         }},
        {"systemMessage",
         [](const ScreenFixture& f) {
             return pushed(f, Screens::systemMessage().make(
                                  QStringLiteral("关于岚峰汽车报客户端升级及服务器维护的通知"),
                                  QStringLiteral("服务器将于本周六凌晨零点至六点进行维护。"),
                                  QStringLiteral("2024-11-05 10:30:00")));
         }},
        {"weatherReport",
         [](const ScreenFixture& f) { return pushed(f, Screens::weatherReport().make({})); }},
        {"openDetail",
         [](const ScreenFixture& f) -> ViewController* {
             ViewController* from = f.nav->topViewController();
             if (!Screens::openDetail(from, longNews()))
                 return nullptr;
             ViewController* detail = nullptr;
             const bool shown = QTest::qWaitFor(
                 [&] {
                     detail = f.nav->topViewController();
                     return detail != from && f.settled(detail);
                 },
                 kWait);
             return shown ? detail : nullptr;
         }},
    };
    return cases;
}

// The entry opened over the stack's top screen: a typed one as its callers open it, any other
// by its name; nullptr when it does not show.
inline ViewController* open(const ScreenFixture& f, const QString& entry) {
    const auto typed = typedOpenings().constFind(entry);
    if (typed != typedOpenings().constEnd())
        return (*typed)(f);
    return Screens::has(entry) ? f.open<ViewController>(entry, {}, kWait) : nullptr;
}

} // namespace ScreenEntries
