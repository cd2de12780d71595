#include "account/messages/SystemMessageViewController.h"

#include "core/ui/UIFactory.h"
#include "platform/screens/Device.h"
#include "platform/views/Fonts.h"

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
    auto add = [this](QLabel* label, const char* name) {
        label->setObjectName(QLatin1String(name));
        label->setParent(bgImage());
        label->show();
        return label;
    };
    add(UIFactory::createLabelWithFrame(QRectF(5, 64, W - 10, 30), m_title,
                                        night ? QColor(Qt::white) : QColor(Qt::black),
                                        Fonts::system(18), 0),
        "titleLabel");
    // The day's greys vanish on the night grey: the body is white there like the title; the
    // time is the grey of the message rows' times.
    add(UIFactory::createLabelWithFrame(QRectF(5, 99, 150, 15), m_time,
                                        QXBaseViewController::secondaryGrey(), Fonts::system(14),
                                        0),
        "timeLabel");
    const float h = heightForString(m_info, 16, float(W - 10));
    add(UIFactory::createWrappingLabelWithFrame(QRectF(5, 134, W - 10, h), m_info,
                                                night ? QColor(Qt::white) : QColor(Qt::darkGray),
                                                Fonts::system(16)),
        "infoLabel");
}
