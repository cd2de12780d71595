#include "account/messages/SystemMessageViewController.h"

#include "core/ui/UIFactory.h"
#include "core/ui/ViewCommon.h"
#include "platform/screens/Device.h"
#include "platform/views/Fonts.h"
#include "platform/views/ScrollView.h"

#include <QLabel>

SystemMessageViewController::SystemMessageViewController(QWidget* parent)
    : QXBaseViewController(parent) {}

SystemMessageViewController::Parts SystemMessageViewController::split(const QString& message) {
    const QStringList pieces = message.split(u':');
    return {pieces.first(), pieces.last()};
}

void SystemMessageViewController::viewDidLoad() {
    QXBaseViewController::viewDidLoad();
    createTitle(QStringLiteral("系统消息"));
    createBackButton();
    initView();
}

void SystemMessageViewController::initView() {
    const double W = Device::screenSize().width();
    const bool night = isNight();
    // A body longer than the screen would lose its end: the page scrolls. Its views keep their
    // places on the screen, moved into the scroll view's content.
    ScrollView* scroll = createBgScrollViewWithHeight(0);
    changeBgColorWithView(scroll);
    const double top = ViewCommon::top(scroll);
    auto add = [scroll](QLabel* label, const char* name) {
        label->setObjectName(QLatin1String(name));
        label->setParent(scroll->contentView());
        label->show();
        return label;
    };
    add(UIFactory::createLabelWithFrame(QRectF(5, 64 - top, W - 10, 30), m_title,
                                        night ? QColor(Qt::white) : QColor(Qt::black),
                                        Fonts::system(18), 0),
        "titleLabel");
    // The day's greys vanish on the night grey: the body is white there like the title; the
    // time is the grey of the message rows' times.
    add(UIFactory::createLabelWithFrame(QRectF(5, 99 - top, 150, 15), m_time,
                                        QXBaseViewController::secondaryGrey(), Fonts::system(14),
                                        0),
        "timeLabel");
    const float h = heightForString(m_info, 16, float(W - 10));
    add(UIFactory::createWrappingLabelWithFrame(QRectF(5, 134 - top, W - 10, h), m_info,
                                                night ? QColor(Qt::white) : QColor(Qt::darkGray),
                                                Fonts::system(16)),
        "infoLabel");
    // Down to 10 points below the body's last line.
    scroll->setContentSize(QSizeF(W, bgScrollHeightShowing(134 - top + h + 10)).toSize());
}
