#include "news/home/QXSectionHeaderButton.h"

#include "platform/services/Bundle.h"
#include "platform/views/Label.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>

QXSectionHeaderButton::QXSectionHeaderButton(const QRectF& frame, const QString& unselectedImgName,
                                             const QString& selectedImgName, const QString& text,
                                             QWidget* parent)
    : Button(parent), m_signButton(new Button(this)), m_textLabel(new Label(this)),
      m_topLineBtn(new Button(this)), m_bottomLineBtn(new Button(this)) {
    setGeometry(frame.toRect());
    // The menu gives a header a row of 30 points: the sign and the text lie centred between its
    // top line and the next header's, which the frames' 9.5 from the top would carry them onto.
    m_signButton->setGeometry(QRectF(5, 3.5, 25, 25).toRect());
    m_signButton->setBackgroundImage(Bundle::image(unselectedImgName));
    m_signButton->setSelectedBackgroundImage(Bundle::image(selectedImgName));
    // The sign is part of the header: a touch on it is a touch on the header.
    m_signButton->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_textLabel->setGeometry(35, 2, 100, 28);
    // Inside a button a label would draw in the button's text colour; it keeps its own.
    m_textLabel->setForegroundRole(QPalette::WindowText);
    QPalette p = m_textLabel->palette();
    p.setColor(QPalette::WindowText, Qt::black);
    m_textLabel->setPalette(p);
    m_textLabel->setText(text);
    m_textLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    const QPixmap line = Bundle::image(QStringLiteral("图层-12-拷贝-4"));
    m_topLineBtn->setGeometry(0, 0, 140, 2);
    m_topLineBtn->setBackgroundImage(line);
    m_topLineBtn->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_bottomLineBtn->setGeometry(0, 42, 140, 2);
    m_bottomLineBtn->setBackgroundImage(line);
    m_bottomLineBtn->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_bottomLineBtn->installEventFilter(this);
}

namespace {
// Draws a line picture where a parent would clip it.
class LineOverhang : public QWidget {
public:
    LineOverhang(const QPixmap& line, QWidget* parent) : QWidget(parent), m_line(line) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName(QStringLiteral("headerBottomLine"));
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawPixmap(rect(), m_line); }

private:
    QPixmap m_line;
};
} // namespace

QXSectionHeaderButton::~QXSectionHeaderButton() {
    delete m_overhang;
}

bool QXSectionHeaderButton::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::ParentChange:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        placeOverhang();
        break;
    default:
        break;
    }
    return Button::event(event);
}

bool QXSectionHeaderButton::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_bottomLineBtn &&
        (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
        placeOverhang();
    return Button::eventFilter(watched, event);
}

void QXSectionHeaderButton::placeOverhang() {
    QWidget* parent = parentWidget();
    const bool shown = parent && isVisible() && !m_bottomLineBtn->isHidden();
    if (!shown) {
        if (m_overhang)
            m_overhang->hide();
        return;
    }
    if (m_overhang && m_overhang->parentWidget() != parent)
        delete m_overhang;
    if (!m_overhang)
        m_overhang = new LineOverhang(m_bottomLineBtn->backgroundImage(), parent);
    m_overhang->setGeometry(m_bottomLineBtn->geometry().translated(pos()));
    m_overhang->show();
    m_overhang->raise();
}
