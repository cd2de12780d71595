/*
 * Backs the detail footer's comment table with at most two of the item's comments followed by a
 * "更多评论" row. setRecords keeps the records and returns the height the table needs; the screen then
 * sizes the table and reloads it, so rows and heights come from the same list. Each comment row is
 * measured with the same width and font as it is laid out in. Taps reach the screen through
 * Handlers: a like button's tag gives its row to ding, a cell's back block gives its record to
 * reply, and selecting the last row calls more.
 */
#include "news/detail/DetailComments.h"

#include "core/ui/AttributedLabel.h"
#include "core/ui/QXBaseViewController.h"
#include "core/ui/ViewCommon.h"
#include "news/cells/CommentRecord.h"
#include "news/cells/MsgTableViewCell.h"
#include "platform/screens/Device.h"
#include "platform/views/Button.h"
#include "platform/views/Fonts.h"
#include "platform/views/Label.h"
#include "platform/views/Tags.h"

#include <QLabel>

namespace {
// At most this many comments are shown, however many the server sends.
constexpr int kCommentRows = 2;

using ViewCommon::frame;
using ViewCommon::screenW;

// The width that comment texts wrap at.
double commentWidth() {
    return Device::screenSize().width() - 60;
}

// The comment rows are measured in the font their content label draws in (the row sets its text
// in the bold system font).
QFont commentFont() {
    return Fonts::boldSystem(14);
}
} // namespace

DetailComments::DetailComments(QObject* parent, Handlers handlers)
    : QObject(parent), m_handlers(std::move(handlers)) {}

// For example, five records keep two, so the height is 30 + h0 + h1; an empty list gives 30, the
// "更多评论" row alone.
double DetailComments::setRecords(const QVariantList& records) {
    // mid takes at most the first two and fewer when the list is shorter, so an empty list stays
    // empty.
    m_dataArray = records.mid(0, kCommentRows);
    // 30 is the "更多评论" row, matching the height heightForRowAtIndexPath returns for it and its
    // label's 30-point frame.
    double tableHeight = 30;
    for (const QVariant& record : m_dataArray)
        tableHeight += MsgTableViewCell::heightWithContent(CommentRecord(record).content,
                                                           commentWidth(), commentFont());
    return tableHeight;
}

int DetailComments::numberOfRowsInSection(TableView*, int) {
    // The extra row is "更多评论", always last, so with two comments rows 0 and 1 are comments and row
    // 2 is the link.
    return int(m_dataArray.size()) + 1;
}

qreal DetailComments::heightForRowAtIndexPath(TableView*, const IndexPath& indexPath) {
    // Any row at or past the comment count is the "更多评论" row.
    if (indexPath.row >= m_dataArray.size())
        return 30;
    return MsgTableViewCell::heightWithContent(CommentRecord(m_dataArray.at(indexPath.row)).content,
                                               commentWidth(), commentFont());
}

TableViewCell* DetailComments::cellForRowAtIndexPath(TableView* tableView,
                                                     const IndexPath& indexPath) {
    const int row = indexPath.row;
    if (row >= m_dataArray.size()) {
        const QString identifier = QStringLiteral("cellIndertifer");
        // A reused cell already carries its centred label, so it is returned unchanged.
        if (TableViewCell* cell = tableView->dequeueReusableCellWithIdentifier(identifier))
            return cell;
        auto* cell = new TableViewCell(identifier);
        auto* more = new Label(QStringLiteral("更多评论"), cell->contentView());
        more->setObjectName(QStringLiteral("moreComments"));
        more->setGeometry(frame(0, 0, screenW(), 30));
        more->setFont(Fonts::system(14));
        more->setAlignment(Qt::AlignCenter);
        cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
        return cell;
    }

    const QString identifier = QStringLiteral("cellName");
    auto* cell =
        qobject_cast<MsgTableViewCell*>(tableView->dequeueReusableCellWithIdentifier(identifier));
    if (!cell) {
        cell = new MsgTableViewCell(identifier);
        // The night look is set only when the cell is made; a reused cell keeps the look it was
        // made with.
        cell->setNight(QXBaseViewController::isNight());
        // The button's tag names its row at the time of the tap.
        Button* ding = cell->btnDing();
        connect(ding, &QAbstractButton::clicked, this,
                [this, ding] { m_handlers.ding(Tags::tag(ding)); });
    }
    const QVariantMap record = m_dataArray.at(row).toMap();
    const CommentRecord comment(record);
    auto* content = new AttributedLabel;
    content->setFont(commentFont());
    cell->setMessageContent(content);
    // The tag is set on every fill, so a reused cell reports the row it now shows rather than the
    // row it was made for.
    Tags::setTag(cell->btnDing(), row);
    cell->setContent(comment);
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    // Measured as the row height is, so that the controls stay inside the row.
    cell->layoutContent(comment.content, commentWidth(), commentFont());
    // The back view's tag is the row plus 100, so row 1 gets 101.
    Tags::setTag(cell->back(), row + 100);
    // The record is captured by value, so reply receives the map this row was filled with.
    cell->theBackBlock([this, record](int, int) { m_handlers.reply(record); });
    return cell;
}

void DetailComments::didSelectRowAtIndexPath(TableView*, const IndexPath& indexPath) {
    // Only the "更多评论" row answers a selection; comment rows do nothing.
    if (indexPath.row >= m_dataArray.size())
        m_handlers.more();
}
