#include "account/messages/MessageFeedbackCell.h"

#include "core/net/Reply.h"
#include "core/ui/QXBaseViewController.h"
#include "core/ui/UIFactory.h"
#include "platform/screens/Device.h"
#include "platform/views/Button.h"
#include "platform/views/Fonts.h"

#include <QLabel>

namespace {
QLabel* add(QWidget* parent, QLabel* label, const char* name) {
    label->setObjectName(QLatin1String(name));
    label->setParent(parent);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->show();
    return label;
}

bool night() {
    return QXBaseViewController::isNight();
}

// Text on the row, which lies on the night grey at night: white there, as the other rows.
QColor ink(const QColor& day) {
    return night() ? QColor(Qt::white) : day;
}

// The answer box stands out dark from the night grey, its text light on it.
QColor answerBoxColour() {
    return night() ? QColor(56, 56, 56) : QColor(Qt::white);
}
QColor answerInk(const QColor& day) {
    return night() ? QColor(235, 235, 235) : day;
}

// Where the ask time goes: one line below the question's top, or below all of a longer
// question.
double askTimeTop(const QVariantMap& data, double W) {
    const double hT = MessageFeedbackCell::heightForString(Reply::text(data, "title"), 14, W - 50);
    const double hQ =
        MessageFeedbackCell::heightForString(Reply::text(data, "content"), 14, W - 50);
    return 5 + hT + 5 + std::max(20.0, hQ);
}

// The top of the answer box, below the ask time.
double answerTop(const QVariantMap& data, double W) {
    return askTimeTop(data, W) + 25;
}
} // namespace

MessageFeedbackCell::MessageFeedbackCell(const QString& reuseIdentifier, QWidget* parent)
    : QXBaseTableViewCell(reuseIdentifier, parent) {}

float MessageFeedbackCell::heightForString(const QString& text, float fontSize, float width) {
    if (text.isEmpty())
        return 0;
    return QXBaseViewController::heightForString(text, fontSize, width);
}

bool MessageFeedbackCell::isAnswered(const QVariantMap& data) {
    return Reply::status(data, QStringLiteral("state")) == 0;
}

double MessageFeedbackCell::rowHeight(const QVariantMap& data, bool open, double W) {
    // The closed rule, and never less than the ask time's bottom.
    const double closed =
        std::max(double(heightForString(Reply::text(data, "title"), 14, float(W - 16)) +
                        heightForString(Reply::text(data, "content"), 20, float(W - 16))) +
                     30,
                 askTimeTop(data, W) + 20 + 5);
    if (!open || !isAnswered(data))
        return closed;
    const double hA = heightForString(Reply::text(data, "reply"), 15, float(W - 20));
    return std::max(closed, answerTop(data, W) + hA + 55 + 5);
}

void MessageFeedbackCell::initWithData(const QVariantMap& data, bool open) {
    setData(data);
    const double W = Device::screenSize().width();
    const QString title = Reply::text(data, "title");
    const QString content = Reply::text(data, "content");
    const float hT = heightForString(title, 14, float(W - 50));
    m_titleLabel = add(this,
                       UIFactory::createLabelWithFrame(QRectF(10, 5, W - 50, hT), title,
                                                       ink(Qt::black), Fonts::system(14), 0),
                       "titleLabel");
    const float hQ = heightForString(content, 14, float(W - 50));
    m_questionLabel =
        add(this,
            UIFactory::createWrappingLabelWithFrame(QRectF(10, 5 + hT + 5, W - 50, hQ), content,
                                                    ink(Qt::darkGray), Fonts::system(14)),
            "questionLabel");
    m_askTimeLabel = add(this,
                         UIFactory::createLabelWithFrame(QRectF(10, askTimeTop(data, W), 200, 20),
                                                         Reply::text(data, "createTime"),
                                                         ink(Qt::darkGray), Fonts::system(12), 0),
                         "askTimeLabel");

    m_pullButton = new Button(this);
    m_pullButton->setObjectName(QStringLiteral("pullButton"));
    m_pullButton->setGeometry(QRectF(W - 40, 20, 30, 15).toRect());
    // White at night, where neither its grey nor its red would show; its direction still tells
    // open from closed.
    m_pullButton->setBackgroundImage(QXBaseViewController::dayOrNightImage(
        QStringLiteral("Rounded-Rectangle-2-copy-53-副本-3-拷贝-10")));
    m_pullButton->setSelectedBackgroundImage(QXBaseViewController::dayOrNightImage(
        QStringLiteral("Rounded-Rectangle-2-copy-53-副本-3-拷贝-11")));
    connect(m_pullButton, &QAbstractButton::clicked, this, [this] { pullButtonClick(); });
    m_pullButton->show();

    if (!open || !isAnswered(data))
        return;
    const QString reply = Reply::text(data, "reply");
    const float hA = heightForString(reply, 15, float(W - 20));
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("answerBox"));
    box->setGeometry(QRectF(10, answerTop(data, W), W - 10, hA + 55).toRect());
    box->setAutoFillBackground(true);
    QPalette p = box->palette();
    p.setColor(QPalette::Window, answerBoxColour());
    box->setPalette(p);
    m_answerLabel =
        add(box,
            UIFactory::createWrappingLabelWithFrame(QRectF(10, 10, W - 20, hA), reply,
                                                    answerInk(Qt::darkGray), Fonts::system(15)),
            "answerLabel");
    add(box,
        UIFactory::createLabelWithFrame(QRectF(W - 160, hA + 15, 150, 15), QStringLiteral("管理员"),
                                        answerInk(Qt::black), Fonts::system(14), 1),
        "adminLabel");
    m_answerTimeLabel = add(box,
                            UIFactory::createLabelWithFrame(
                                QRectF(W - 160, hA + 30, 150, 15), Reply::text(data, "updateTime"),
                                answerInk(Qt::black), Fonts::system(12), 1),
                            "answerTimeLabel");
    box->show();
}

void MessageFeedbackCell::pullButtonClick() {
    if (m_delegate)
        m_delegate->touchBtnClickWithCell(this);
}
