#include "account/messages/MessageFeedbackCell.h"

#include "core/net/Reply.h"
#include "core/ui/QXBaseViewController.h"
#include "core/ui/UIFactory.h"
#include "platform/screens/Device.h"
#include "platform/views/Button.h"
#include "platform/views/Fonts.h"
#include "platform/views/WrappingLabel.h"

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

// The row's texts as they show: each whole, or cut to what leaves the row within the screen's
// height and ending in "…". The title is measured at the question's width, as the question.
struct Texts {
    WrappingLabel::Fitted title, question, answer;
};
Texts texts(const QVariantMap& data, double W) {
    const double H = Device::screenSize().height();
    const auto fit = [](const QString& text, double size, double width, double room) {
        if (text.isEmpty())
            return WrappingLabel::Fitted{text, 0};
        return WrappingLabel::fitRoom(text, Fonts::system(size), width, Fonts::system(size), width,
                                      room, WrappingLabel::Breaks::AnyCharacter);
    };
    // The ask time, the margins and the answer box's own lines around each text.
    return {fit(Reply::text(data, "title"), 14, W - 50, H - 80),
            fit(Reply::text(data, "content"), 14, W - 50, H - 80),
            fit(Reply::text(data, "reply"), 15, W - 20, H - 160)};
}

// The lines under the answer: "管理员" and the answer time, each a whole line of its font.
int adminHeight() {
    return Fonts::lineRoom(15, Fonts::system(14));
}
int answerTimeHeight() {
    return Fonts::lineRoom(15, Fonts::system(12));
}
double answerBoxHeight(double hA) {
    return hA + 15 + adminHeight() + answerTimeHeight() + 10;
}

// Where the ask time goes: one line below the question's top, or below all of a longer
// question.
double askTimeTop(const Texts& t) {
    return 5 + t.title.height + 5 + std::max(20.0, double(t.question.height));
}

// The top of the answer box, below the ask time.
double answerTop(const Texts& t) {
    return askTimeTop(t) + 25;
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
    const Texts t = texts(data, W);
    // The closed rule, and never less than the ask time's bottom.
    const double closed = std::max(double(heightForString(t.title.text, 14, float(W - 16)) +
                                          heightForString(t.question.text, 20, float(W - 16))) +
                                       30,
                                   askTimeTop(t) + 20 + 5);
    if (!open || !isAnswered(data))
        return closed;
    return std::max(closed, answerTop(t) + answerBoxHeight(t.answer.height) + 5);
}

void MessageFeedbackCell::initWithData(const QVariantMap& data, bool open) {
    setData(data);
    const double W = Device::screenSize().width();
    const Texts t = texts(data, W);
    const double hT = t.title.height;
    m_titleLabel = add(this,
                       UIFactory::createLabelWithFrame(QRectF(10, 5, W - 50, hT), t.title.text,
                                                       ink(Qt::black), Fonts::system(14), 0),
                       "titleLabel");
    const double hQ = t.question.height;
    m_questionLabel = add(
        this,
        UIFactory::createWrappingLabelWithFrame(QRectF(10, 5 + hT + 5, W - 50, hQ), t.question.text,
                                                ink(Qt::darkGray), Fonts::system(14)),
        "questionLabel");
    m_askTimeLabel = add(this,
                         UIFactory::createLabelWithFrame(QRectF(10, askTimeTop(t), 200, 20),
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
    const double hA = t.answer.height;
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("answerBox"));
    box->setGeometry(QRectF(10, answerTop(t), W - 10, answerBoxHeight(hA)).toRect());
    box->setAutoFillBackground(true);
    QPalette p = box->palette();
    p.setColor(QPalette::Window, answerBoxColour());
    box->setPalette(p);
    m_answerLabel =
        add(box,
            UIFactory::createWrappingLabelWithFrame(QRectF(10, 10, W - 20, hA), t.answer.text,
                                                    answerInk(Qt::darkGray), Fonts::system(15)),
            "answerLabel");
    add(box,
        UIFactory::createLabelWithFrame(QRectF(W - 160, hA + 15, 150, adminHeight()),
                                        QStringLiteral("管理员"), answerInk(Qt::black),
                                        Fonts::system(14), 1),
        "adminLabel");
    m_answerTimeLabel =
        add(box,
            UIFactory::createLabelWithFrame(
                QRectF(W - 160, hA + 15 + adminHeight(), 150, answerTimeHeight()),
                Reply::text(data, "updateTime"), answerInk(Qt::black), Fonts::system(12), 1),
            "answerTimeLabel");
    box->show();
}

void MessageFeedbackCell::pullButtonClick() {
    if (m_delegate)
        m_delegate->touchBtnClickWithCell(this);
}
