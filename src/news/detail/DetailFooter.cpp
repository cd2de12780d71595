/*
 * Builds the detail page's footer as three stacked parts: a 30-point bar, a comment table that
 * starts at zero height, and an 80-point comment box, with the footer's height their sum. The
 * Setup's callbacks are wired to the bar's buttons and to the submit button, and its data source
 * and delegate are given to the table. layOutBar places the bar's controls from the measured width
 * of the counts text and runs again whenever setCounts changes that text. Every member is a
 * QPointer, so the setters do nothing once their widget is gone.
 */
#include "news/detail/DetailFooter.h"

#include "core/ui/QXBaseViewController.h"
#include "core/ui/ViewCommon.h"
#include "news/cells/MsgTableViewCell.h"
#include "platform/services/Bundle.h"
#include "platform/views/Button.h"
#include "platform/views/Fonts.h"
#include "platform/views/Label.h"
#include "platform/views/TableView.h"
#include "platform/views/TextCut.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <cmath>

namespace {
constexpr int kHeadHeight = 30;
constexpr int kBoxHeight = 80;
// From the left of the share button, 120 points left of the counts, to the counts, and a margin
// before the share button.
constexpr double kButtonsWidth = 120 + 10;

using ViewCommon::frame;

// The palette is copied, changed in one role and set back, so the widget's other colours stay as
// they were.
void setColour(QWidget* view, QPalette::ColorRole role, const QColor& colour) {
    QPalette p = view->palette();
    p.setColor(role, colour);
    view->setPalette(p);
}

// Each label is made with an empty rectangle; layOutBar gives it its frame later.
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

// The bar, table and box are made without a parent and attached only after the footer's own size
// is set; the separator is made on the footer directly.
DetailFooter::DetailFooter(const Setup& setup) {
    const double W = setup.width;
    setObjectName(QStringLiteral("footView"));

    // Header bar: counts, like, favourite and share.
    auto* head = new QWidget;
    head->setObjectName(QStringLiteral("headview"));
    head->setGeometry(frame(0, 0, W, kHeadHeight));
    m_head = head;
    if (setup.night)
        ViewCommon::fillBackground(head, Qt::black);
    else
        ViewCommon::fillBackground(head, QBrush(Bundle::image(QStringLiteral("图层-11"))));

    m_newsInfo = label(head, QRect(), setup.counts, "theNewsInfo", setup.night);
    m_zanLabel = label(head, QRect(), setup.goodNum, "labelzan", setup.night);

    auto* zan = new Button(head);
    zan->setObjectName(QStringLiteral("zanBtn"));
    zan->setImage(Bundle::image(QStringLiteral("点赞b")));
    // Pressing shows the "点赞c" picture and releasing restores "点赞b", which gives the like button
    // its pressed look.
    connect(zan, &QAbstractButton::pressed, zan,
            [zan] { zan->setImage(Bundle::image(QStringLiteral("点赞c"))); });
    connect(zan, &QAbstractButton::released, zan,
            [zan] { zan->setImage(Bundle::image(QStringLiteral("点赞b"))); });
    // Each handler is copied into the connection and called without a check, so the Setup has to
    // supply all four.
    connect(zan, &QAbstractButton::clicked, this, [f = setup.onZan] { f(); });
    m_zan = zan;

    auto* save = new Button(head);
    save->setObjectName(QStringLiteral("saveBtn"));
    m_save = save;
    // setSaved returns early without m_save, so this call needs m_save assigned on the line
    // before.
    setSaved(setup.saved);
    connect(save, &QAbstractButton::clicked, this, [f = setup.onSave] { f(); });
    m_saveCaption = label(head, QRect(), QStringLiteral("收藏"), "saveCaption", setup.night);

    auto* share = new Button(head);
    share->setObjectName(QStringLiteral("shareBtn"));
    share->setBackgroundImage(Bundle::image(QStringLiteral("分享a")));
    share->setVisible(setup.shared);
    m_share = share;
    connect(share, &QAbstractButton::clicked, this, [f = setup.onShare] { f(); });
    // Runs after all seven bar members exist, since layOutBar returns without doing anything if
    // any of them is missing.
    layOutBar();

    // Comment table; the short comment list gives it its height.
    auto* table = new TableView;
    table->setObjectName(QStringLiteral("PLTableView"));
    // The table starts at zero height; the screen gives it the height DetailComments::setRecords
    // returns once comments arrive.
    table->setGeometry(frame(0, ViewCommon::bottom(head), W, 0));
    table->setScrollEnabled(false);
    table->setDataSource(setup.dataSource);
    table->setDelegate(setup.delegate);
    m_table = table;

    // Comment box.
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("bgView"));
    // With the table still empty, the box starts at y 30, directly under the bar.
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
    // The button sits 10 below the 30-point text view, at y 40, and ends at 70, inside the
    // 80-point box.
    submit->setGeometry(frame(25, ViewCommon::bottom(text) + 10, W - 50, 30));
    submit->setFont(Fonts::system(16));
    submit->setFlat(true);
    submit->setStyleSheet(QStringLiteral("QPushButton { color: white; background: red; "
                                         "border: none; border-radius: 5px; }"));
    connect(submit, &QAbstractButton::clicked, this, [f = setup.onSubmit] { f(); });

    // With an empty table this gives 30 + 80 + 0 = 110.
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
    // The one-point line lies on the table's top edge, between the bar and the first comment.
    line->setGeometry(frame(10, ViewCommon::top(table), W - 20, 1));
    ViewCommon::fillBackground(line, QColor(Qt::lightGray));
    m_box = box;
    // The parts were shown neither when made nor when attached, so each one is shown here.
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
    // The chosen picture's name is also kept in the button's "imageName" property.
    const QString image = saved ? QStringLiteral("收藏a1") : QStringLiteral("收藏a");
    m_save->setBackgroundImage(Bundle::image(image));
    m_save->setProperty("imageName", image);
}

void DetailFooter::setCounts(const QString& counts) {
    if (!m_newsInfo)
        return;
    m_newsInfo->setText(counts);
    // The counts take the width they now need; the buttons to their left follow.
    layOutBar();
}

void DetailFooter::layOutBar() {
    // The constructor calls this before the table exists, so only the bar's own members are
    // checked.
    if (!m_head || !m_newsInfo || !m_zanLabel || !m_zan || !m_save || !m_saveCaption || !m_share)
        return;
    const double W = ViewCommon::width(m_head);
    const QFontMetricsF metrics(m_newsInfo->font());
    // The counts come from the server; a text too long for the bar ends with "…" so that the
    // buttons to its left stay on the screen.
    const QString counts = TextCut::cut(m_newsInfo->text(), TextCut::kFewLines);
    // The counts are measured on one line (a 2000-point-wide rectangle), then capped so the share
    // button stays on screen. With W = 375 the cap is 375 - 130 - 10 = 235; counts measuring 150.3
    // give 151, so the label starts at 214, the like count at 184, the like button at 164,
    // favourite at 119 with its caption at 139, and share at 94.
    const double infoWidth = std::min(
        std::ceil(
            metrics.boundingRect(QRectF(0, 0, 2000, 20), Qt::TextWrapAnywhere, counts).width()),
        std::max(0.0, W - kButtonsWidth - 10));
    m_newsInfo->setGeometry(frame(W - infoWidth - 10, 0, infoWidth, 20));
    const double infoLeft = ViewCommon::left(m_newsInfo);
    m_zanLabel->setGeometry(frame(infoLeft - 30, 0, 40, 20));
    m_zan->setGeometry(frame(ViewCommon::left(m_zanLabel) - 20, 0, 20, 20));
    m_save->setGeometry(frame(infoLeft - 95, 3, 15, 15));
    m_saveCaption->setGeometry(frame(ViewCommon::right(m_save) + 5, 0, 50, 20));
    // Share is placed 120 points left of the counts, so a counts label at the cap, starting at
    // 130, still leaves share 10 points from the edge.
    m_share->setGeometry(frame(ViewCommon::left(m_save) - 25, 3, 15, 15));
}

void DetailFooter::setCommentLikes(int row, const QString& count) {
    if (!m_table)
        return;
    // Only a cell that exists and is a MsgTableViewCell is changed, so the "更多评论" row and rows
    // with no cell are left alone.
    if (auto* cell = qobject_cast<MsgTableViewCell*>(m_table->cellForRowAtIndexPath({0, row})))
        cell->btnDingLabel()->setText(count);
}
