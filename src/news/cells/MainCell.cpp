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

QRect frame(const QRectF& r) {
    return ViewCommon::frame(r.x(), r.y(), r.width(), r.height());
}

// Where a record's views lie in its row, and the row's height: one set of measures for both.
struct RowLayout {
    bool thumbnail = false; // a small picture beside the title, else a wide one under it, if any
    bool picture = false;
    QString titleText; // the title as the row shows it
    QRectF title, image, info;
    double height = 0;
};

constexpr double kTitleFontSize = 15;

struct Title {
    QString text; // as the row shows it
    float height = 0;
};

// A title of any length takes no more than room, the most the row leaves it within a screen's
// height: measured in size 17 while it fits, as the rule has it; a longer one is cut to room in
// the label's own font and width and ends in "…", its lines filling the label.
Title rowTitle(const QString& title, double measureWidth, double labelWidth, double room) {
    if (title.isNull())
        return {};
    const WrappingLabel::Fitted fitted = WrappingLabel::fitRoom(
        title, Fonts::system(17), measureWidth, Fonts::system(kTitleFontSize), labelWidth, room,
        WrappingLabel::Breaks::AnyCharacter);
    return {fitted.text, float(fitted.height)};
}

RowLayout rowLayout(const NewsModel& model, double w) {
    RowLayout r;
    r.picture = !model.args2().isEmpty();
    r.thumbnail = r.picture && model.args3().isEmpty();
    const double screenHeight = Device::screenSize().height();
    if (r.thumbnail) {
        // Measured wider than the label is, as the rule has it.
        const Title title = rowTitle(model.title(), w - 85, w - 100, screenHeight - 30);
        r.titleText = title.text;
        const float h = title.height;
        r.title = QRectF(10, 5, w - 100, h);
        r.image = QRectF(w - 85, h / 2.0 + 20 - 25, 80, 50);
        r.info = QRectF(10, h > 35 ? 5 + h + 5 : 35, 180, 20);
        // The comparison is made on the 32-bit measure.
        r.height = h <= 35.0f ? 60.0 : double(h) + 30.0;
        return r;
    }
    // A wide-picture flag without a picture lays out as text only.
    const Title title =
        rowTitle(model.title(), w - 20, w - 20, screenHeight - 35 - (r.picture ? 60 : 0));
    r.titleText = title.text;
    const float h = title.height;
    r.title = QRectF(10, 5, w - 20, h);
    double y = 5 + h + 5;
    r.height = double(h) + 35.0;
    if (r.picture) {
        r.image = QRectF(10, y, w - 20, 60);
        y += 65;
        r.height += 60.0;
    }
    r.info = QRectF(10, y, 180, 20);
    return r;
}
} // namespace

MainCell::MainCell(const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(reuseIdentifier, parent) {
    initView();
}

QColor MainCell::darkGray() {
    return QColor::fromRgbF(1.0f / 3, 1.0f / 3, 1.0f / 3);
}

// At night the rows lie on the middle grey, where the day's greys (and a light grey for unread
// titles) stand out by less than 2: unread titles are white, read ones near black, the counts a
// near white, each readable on that grey and still apart.
QColor MainCell::titleColor(bool isNight, bool read) {
    if (isNight)
        return read ? QColor(40, 40, 40) : QColor(Qt::white);
    return read ? darkGray() : QColor(Qt::black);
}

QColor MainCell::infoColor(bool isNight) {
    return isNight ? QColor(230, 230, 230) : darkGray();
}

void MainCell::initView() {
    // Broken at any character, as the row-height rule measures the title.
    m_titleLabel = new WrappingLabel(this);
    m_titleLabel->setObjectName("titleLabel");
    m_titleLabel->setGeometry(10, 5, 265, 25);
    m_titleLabel->setFont(Fonts::system(kTitleFontSize));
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

double MainCell::rowHeight(const NewsModel& model) {
    return rowLayout(model, Device::screenSize().width()).height;
}

double MainCell::tableHeight(const QList<NewsModel>& models, double usableHeight) {
    double sum = 0;
    for (const NewsModel& m : models)
        sum += rowHeight(m);
    return sum > usableHeight ? usableHeight : sum;
}

void MainCell::initWithData(const NewsModel& model, bool isNight, double height) {
    Q_UNUSED(height)
    m_newsid = model.newsid();
    const bool read = DBManager::shareManager().fetchModelWithNewsid(model.newsid());
    setTextColor(m_titleLabel, titleColor(isNight, read));
    setTextColor(m_infoLabel, infoColor(isNight));
    const RowLayout r = rowLayout(model, Device::screenSize().width());
    m_titleLabel->setText(r.titleText);
    m_infoLabel->setText(
        QStringLiteral("评论数:%1  点击量:%2").arg(model.comment(), model.clickOnThe()));
    m_titleLabel->setGeometry(frame(r.title));
    m_infoLabel->setGeometry(frame(r.info));
    if (!r.picture) {
        m_singleImageView->hide();
        return;
    }
    const QUrl picture(ServerAddress::resourceUrl(model.args2()));
    WebImageLoader::sharedInstance().setImage(
        m_singleImageView, picture,
        Bundle::image(r.thumbnail ? QStringLiteral("l-2") : QStringLiteral("l-22")));
    m_singleImageView->setGeometry(frame(r.image));
    m_singleImageView->show();
}
