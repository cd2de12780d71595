#include "news/cells/MainCell.h"

#include "core/net/ServerAddress.h"
#include "core/store/DBManager.h"
#include "core/store/NewsModel.h"
#include "core/ui/QXBaseViewController.h"
#include "core/ui/ViewCommon.h"
#include "platform/screens/Device.h"
#include "platform/services/Bundle.h"
#include "platform/services/WebImageLoader.h"
#include "platform/views/Fonts.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/WrappingLabel.h"

#include <QLabel>
#include <QUrl>

namespace {
void setTextColor(QLabel* label, const QColor& color) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
}

using ViewCommon::frame;
} // namespace

MainCell::MainCell(const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(reuseIdentifier, parent) {
    initView();
}

QColor MainCell::darkGray() {
    return QColor::fromRgbF(1.0f / 3, 1.0f / 3, 1.0f / 3);
}

QColor MainCell::lightGray() {
    return QColor::fromRgbF(2.0f / 3, 2.0f / 3, 2.0f / 3);
}

void MainCell::initView() {
    // Broken at any character, as the row-height rule measures the title.
    m_titleLabel = new WrappingLabel(this);
    m_titleLabel->setObjectName("titleLabel");
    m_titleLabel->setGeometry(10, 5, 265, 25);
    m_titleLabel->setFont(Fonts::system(15));
    m_titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_infoLabel = new Label(this);
    m_infoLabel->setObjectName("infoLabel");
    m_infoLabel->setGeometry(10, 60, 180, 20);
    m_infoLabel->setFont(Fonts::system(12));
    setTextColor(m_infoLabel, darkGray());
    m_singleImageView = new ImageView(this);
    m_singleImageView->setObjectName("singleImageView");
    m_singleImageView->setGeometry(205, 5, 80, 50);
    for (QWidget* w : {static_cast<QWidget*>(m_titleLabel), static_cast<QWidget*>(m_infoLabel),
                       static_cast<QWidget*>(m_singleImageView)})
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
}

float MainCell::heightForString(const QString& text, float fontSize, float width) {
    return QXBaseViewController::heightForString(text, fontSize, width);
}

void MainCell::initWithData(const NewsModel& model, bool isNight, double height) {
    Q_UNUSED(height)
    m_newsid = model.newsid();
    const bool read = DBManager::shareManager().fetchModelWithNewsid(model.newsid());
    if (isNight)
        setTextColor(m_titleLabel, read ? darkGray() : lightGray());
    else
        setTextColor(m_titleLabel, read ? darkGray() : QColor(Qt::black));
    m_titleLabel->setText(model.title());
    m_infoLabel->setText(
        QStringLiteral("评论数:%1  点击量:%2").arg(model.comment(), model.clickOnThe()));

    const double w = Device::screenSize().width();
    const QUrl picture(ServerAddress::resourceUrl(model.args2()));
    if (!model.args2().isEmpty() && model.args3().isEmpty()) {
        WebImageLoader::sharedInstance().setImage(m_singleImageView, picture,
                                                  Bundle::image(QStringLiteral("l-2")));
        const float h = heightForString(model.title(), 17, float(w - 85));
        m_titleLabel->setGeometry(frame(10, 5, w - 100, h));
        m_singleImageView->setGeometry(frame(w - 85, h / 2.0 + 20 - 25, 80, 50));
        m_singleImageView->show();
        m_infoLabel->setGeometry(frame(10, h > 35 ? 5 + h + 5 : 35, 180, 20));
        return;
    }
    const float h = heightForString(model.title(), 17, float(w - 20));
    m_titleLabel->setGeometry(frame(10, 5, w - 20, h));
    double y = 5 + h + 5;
    // A wide-picture flag without a picture lays out as text only, as the row height counts it.
    if (!model.args2().isEmpty()) {
        WebImageLoader::sharedInstance().setImage(m_singleImageView, picture,
                                                  Bundle::image(QStringLiteral("l-22")));
        m_singleImageView->setGeometry(frame(10, y, w - 20, 60));
        m_singleImageView->show();
        y += 65;
    } else {
        m_singleImageView->hide();
    }
    m_infoLabel->setGeometry(frame(10, y, 180, 20));
}
