#include "news/home/QXSectionHeaderButton.h"

#include "platform/services/Bundle.h"

#include <QLabel>

QXSectionHeaderButton::QXSectionHeaderButton(const QRectF& frame, const QString& unselectedImgName,
                                             const QString& selectedImgName, const QString& text,
                                             QWidget* parent)
    : Button(parent), m_signButton(new Button(this)), m_textLabel(new QLabel(this)),
      m_topLineBtn(new Button(this)), m_bottomLineBtn(new Button(this)) {
    setGeometry(frame.toRect());
    m_signButton->setGeometry(QRectF(5, 9.5, 25, 25).toRect());
    m_signButton->setBackgroundImage(Bundle::image(unselectedImgName));
    m_signButton->setSelectedBackgroundImage(Bundle::image(selectedImgName));
    // The sign is part of the header: a touch on it is a touch on the header.
    m_signButton->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_textLabel->setGeometry(QRectF(35, 9.5, 100, 25).toRect());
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
}
