#include "news/detail/DetailFooter.h"

#include "core/ui/QXBaseViewController.h"
#include "core/ui/ViewCommon.h"
#include "news/cells/MsgTableViewCell.h"
#include "platform/services/Bundle.h"
#include "platform/views/Button.h"
#include "platform/views/Fonts.h"
#include "platform/views/Label.h"
#include "platform/views/TableView.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <cmath>

namespace {
constexpr int kHeadHeight = 30;
constexpr int kBoxHeight = 80;

using ViewCommon::frame;

void setColour(QWidget* view, QPalette::ColorRole role, const QColor& colour) {
    QPalette p = view->palette();
    p.setColor(role, colour);
    view->setPalette(p);
}

QLabel* label(QWidget* parent, const QRect& rect, const QString& text, const char* name,
              bool night) {
    auto* l = new Label(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(rect);
    l->setFont(Fonts::system(12));
    // The bar is black at night.
    setColour(l, QPalette::WindowText, night ? Qt::white : Qt::black);
    // Labels take no touches: the caption overlaps the like button.
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}
} // namespace

DetailFooter::DetailFooter(const Setup& setup) {
    const double W = setup.width;
    setObjectName(QStringLiteral("footView"));

    // Header bar: counts, like, favourite and share.
    auto* head = new QWidget;
    head->setObjectName(QStringLiteral("headview"));
    head->setGeometry(frame(0, 0, W, kHeadHeight));
    if (setup.night)
        ViewCommon::fillBackground(head, Qt::black);
    else
        ViewCommon::fillBackground(head, QBrush(Bundle::image(QStringLiteral("图层-11"))));

    const QFontMetricsF metrics(Fonts::system(12));
    const double infoWidth = std::ceil(
        metrics.boundingRect(QRectF(0, 0, 2000, 20), Qt::TextWrapAnywhere, setup.counts).width());
    m_newsInfo = label(head, frame(W - infoWidth - 10, 0, infoWidth, 20), setup.counts,
                       "theNewsInfo", setup.night);
    const double infoLeft = ViewCommon::left(m_newsInfo);

    m_zanLabel =
        label(head, frame(infoLeft - 30, 0, 40, 20), setup.goodNum, "labelzan", setup.night);

    auto* zan = new Button(head);
    zan->setObjectName(QStringLiteral("zanBtn"));
    zan->setGeometry(frame(ViewCommon::left(m_zanLabel) - 20, 0, 20, 20));
    zan->setImage(Bundle::image(QStringLiteral("点赞b")));
    connect(zan, &QAbstractButton::pressed, zan,
            [zan] { zan->setImage(Bundle::image(QStringLiteral("点赞c"))); });
    connect(zan, &QAbstractButton::released, zan,
            [zan] { zan->setImage(Bundle::image(QStringLiteral("点赞b"))); });
    connect(zan, &QAbstractButton::clicked, this, [f = setup.onZan] { f(); });

    auto* save = new Button(head);
    save->setObjectName(QStringLiteral("saveBtn"));
    save->setGeometry(frame(infoLeft - 95, 3, 15, 15));
    m_save = save;
    setSaved(setup.saved);
    connect(save, &QAbstractButton::clicked, this, [f = setup.onSave] { f(); });
    label(head, frame(ViewCommon::right(save) + 5, 0, 50, 20), QStringLiteral("收藏"),
          "saveCaption", setup.night);

    auto* share = new Button(head);
    share->setObjectName(QStringLiteral("shareBtn"));
    share->setGeometry(frame(ViewCommon::left(save) - 25, 3, 15, 15));
    share->setBackgroundImage(Bundle::image(QStringLiteral("分享a")));
    share->setVisible(setup.shared);
    m_share = share;
    connect(share, &QAbstractButton::clicked, this, [f = setup.onShare] { f(); });

    // Comment table; the short comment list gives it its height.
    auto* table = new TableView;
    table->setObjectName(QStringLiteral("PLTableView"));
    table->setGeometry(frame(0, ViewCommon::bottom(head), W, 0));
    table->setScrollEnabled(false);
    table->setDataSource(setup.dataSource);
    table->setDelegate(setup.delegate);
    m_table = table;

    // Comment box.
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("bgView"));
    box->setGeometry(frame(0, ViewCommon::bottom(table), W, kBoxHeight));
    auto* text = new QPlainTextEdit(box);
    text->setObjectName(QStringLiteral("textView"));
    text->setGeometry(frame(10, 0, W - 20, 30));
    text->setPlainText(setup.placeholder);
    text->setFont(Fonts::system(15));
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text->document()->setDocumentMargin(0); // the text sits high in its box
    text->setStyleSheet(QStringLiteral("QPlainTextEdit { border: 1px solid black; "
                                       "border-radius: 3px; }"));
    m_text = text;
    auto* submit = new QPushButton(QStringLiteral("提交评论"), box);
    submit->setObjectName(QStringLiteral("submitBtn"));
    submit->setGeometry(frame(25, ViewCommon::bottom(text) + 10, W - 50, 30));
    submit->setFont(Fonts::system(16));
    submit->setFlat(true);
    submit->setStyleSheet(QStringLiteral("QPushButton { color: white; background: red; "
                                         "border: none; border-radius: 5px; }"));
    connect(submit, &QAbstractButton::clicked, this, [f = setup.onSubmit] { f(); });

    const double footHeight =
        ViewCommon::height(head) + ViewCommon::height(box) + ViewCommon::height(table);
    setGeometry(frame(0, 0, W, footHeight));
    ViewCommon::fillBackground(this,
                               setup.night ? QXBaseViewController::nightGrey() : QColor(Qt::white));
    box->setParent(this);
    head->setParent(this);
    table->setParent(this);
    auto* line = new QWidget(this);
    line->setObjectName(QStringLiteral("separator"));
    line->setGeometry(frame(10, ViewCommon::top(table), W - 20, 1));
    ViewCommon::fillBackground(line, QColor(Qt::lightGray));
    m_head = head;
    m_box = box;
    for (QWidget* w : {box, head, static_cast<QWidget*>(table), line})
        w->show();
}

void DetailFooter::setLikes(const QString& goodNum) {
    if (m_zanLabel)
        m_zanLabel->setText(goodNum);
}

void DetailFooter::setSaved(bool saved) {
    if (!m_save)
        return;
    const QString image = saved ? QStringLiteral("收藏a1") : QStringLiteral("收藏a");
    m_save->setBackgroundImage(Bundle::image(image));
    m_save->setProperty("imageName", image);
}

void DetailFooter::setCounts(const QString& counts) {
    if (m_newsInfo)
        m_newsInfo->setText(counts);
}

void DetailFooter::setCommentLikes(int row, const QString& count) {
    if (!m_table)
        return;
    if (auto* cell = qobject_cast<MsgTableViewCell*>(m_table->cellForRowAtIndexPath({0, row})))
        cell->btnDingLabel()->setText(count);
}
