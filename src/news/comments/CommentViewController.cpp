/*
 * Shows a news item's comments in a table loaded from the feedback list request, reloaded on
 * pull-down and after each saved comment, with a comment bar pinned to the bottom that follows the
 * keyboard. Tapping a row's back control turns the bar into a reply: m_typeComment becomes -1, and
 * the comment's name, job number and content are kept. submitBtnClick uses that reply state once
 * and sends through CommentSave. Up-votes are held back per comment id in m_dinging and update
 * only the label of the cell the table returns for that row. Focus events on the text view, as
 * seen by eventFilter, swap the placeholder in and out.
 */
#include "news/comments/CommentViewController.h"

#include "core/actions/RequestInfoFromUrl.h"
#include "core/net/FormFields.h"
#include "core/net/Reply.h"
#include "core/store/CommentContent.h"
#include "core/store/SettingsKeys.h"
#include "core/ui/AttributedLabel.h"
#include "core/ui/ReplyToast.h"
#include "core/ui/Screens.h"
#include "core/ui/ViewCommon.h"
#include "core/ui/WaitVC.h"
#include "news/cells/CommentRecord.h"
#include "news/cells/MsgTableViewCell.h"
#include "news/comments/CommentSave.h"
#include "platform/services/Bundle.h"
#include "platform/services/NotificationCenter.h"
#include "platform/services/UserDefaults.h"
#include "platform/views/Button.h"
#include "platform/views/Fonts.h"
#include "platform/views/ImageView.h"
#include "platform/views/RefreshHeader.h"
#include "platform/views/Tags.h"

#include <QPlainTextEdit>
#include <QTextCursor>

using ViewCommon::frame;
using ViewCommon::screenH;
using ViewCommon::screenW;

namespace {
// Height of the comment bar. The table ends this far above the screen bottom so that the bar never
// covers a row.
constexpr int kBarHeight = 40;

// Full-width bar frame with its top edge at y, shared by the keyboard follower and moveBar.
QRect barFrame(double y) {
    return frame(0, y, screenW(), kBarHeight);
}

// Width that comment text wraps to. Both the row height and the cell layout use it, so the two
// agree.
double contentWidth() {
    return screenW() - 60;
}

// The font the content is measured in (the cell draws it bold).
QFont contentFont() {
    return Fonts::boldSystem(14);
}
} // namespace

CommentViewController::CommentViewController(QWidget* parent) : QXBaseViewController(parent) {}

// The table is detached from this controller, so it makes no data-source or delegate calls
// afterwards. m_tableView is a QPointer and is null if the table is already gone.
CommentViewController::~CommentViewController() {
    NotificationCenter::defaultCenter().removeObserver(this);
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
}

// The placeholder is real text in the box, so every emptiness check compares against it; typing
// exactly this text counts as an empty box.
QString CommentViewController::placeholder() {
    return QStringLiteral("说点什么......");
}

void CommentViewController::viewDidLoad() {
    QXBaseViewController::viewDidLoad();
    createBackButton();
    createTitle(QStringLiteral("新闻评论"));
    // The list is requested before initUI builds the table; the reply handler reloads only when
    // m_tableView is set, and it sets m_array either way.
    requestUrl();
    initUI();
}

void CommentViewController::initUI() {
    const double W = screenW();
    const double H = screenH();
    const bool night = isNight();
    auto* table = new TableView(this);
    table->setObjectName(QStringLiteral("tableView"));
    // The table starts below the 64-point top and stops 40 above the bottom. Example: with H 667
    // it is 563 high and ends at 627, where the bar's top sits.
    table->setGeometry(frame(0, 64, W, H - 104));
    table->setSeparatorStyle(TableView::SeparatorStyle::SingleLine);
    table->setTableFooterView(new QWidget);
    table->setBackground(night ? nightGrey() : QColor(Qt::white));
    table->setDataSource(this);
    table->setDelegate(this);
    table->show();
    // Must be set before setupRefresh, which hangs the refresh header on m_tableView.
    m_tableView = table;
    setupRefresh();

    // The bar rides on the keyboard. With screen height 667 and a 260-high keyboard, it moves to y
    // 367 over 250 ms; when the keyboard hides, it returns to 627 over 150 ms.
    m_keyboard.follow(
        this, {.to = [](double K) { return barFrame(screenH() - int(K) - kBarHeight); }, .ms = 250},
        {.to = [](double) { return barFrame(screenH() - kBarHeight); }, .ms = 150});

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("bgView"));
    bar->setGeometry(frame(0, H - kBarHeight, W, kBarHeight));
    setBackground(bar, Qt::white);
    auto* box = new ImageView(bar);
    box->setGeometry(frame(5, 5, W - 50, 30));
    box->setPixmap(Bundle::image(QStringLiteral("圆角矩形-3")));
    // The input and the button each hold a whole line of their font, centred where the line of
    // 20 lay.
    const auto line = [](const QFont& font) { return Fonts::lineRoom(20, font); };
    auto* text = new QPlainTextEdit(bar);
    text->setObjectName(QStringLiteral("textView"));
    text->setFont(Fonts::system(15));
    // Centred on y 20 of the 40-high bar. If line gives 18, the text view sits at y 11 with height
    // 18.
    text->setGeometry(frame(10, 20 - line(text->font()) / 2, W - 60, line(text->font())));
    // Set as the box's real text rather than as a placeholder property, so toPlainText returns it
    // until focus clears it.
    text->setPlainText(placeholder());
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A zero document margin keeps the text inside the single line computed above.
    text->document()->setDocumentMargin(0);
    text->setStyleSheet(
        QStringLiteral("QPlainTextEdit { background: transparent; color: black; border: none; }"));
    m_textView = text;
    auto* submit = new Button(bar);
    submit->setObjectName(QStringLiteral("submitBtn"));
    submit->setText(QStringLiteral("回复"));
    submit->setTitleColor(QXBaseViewController::titleRed());
    submit->setFont(Fonts::system(16));
    submit->setGeometry(frame(W - 45, 20 - line(submit->font()) / 2, 40, line(submit->font())));
    Tags::setTag(submit, -2);
    // The button never takes focus, so a tap leaves the text view focused until submitBtnClick
    // clears it itself.
    submit->setFocusPolicy(Qt::NoFocus);
    connect(submit, &QAbstractButton::clicked, this, [this] { submitBtnClick(); });
    m_bgView = bar;
    // The follower moves this bar, so the frames given to follow apply to it.
    m_keyboard.setView(bar);
    bar->show();
    // The bar was created after the table, and raise keeps it drawn above the rows.
    bar->raise();
}

void CommentViewController::setupRefresh() {
    // The header calls headerRereshing when pulled; endRefreshing closes it after the reply or the
    // failure.
    auto* header = new RefreshHeader(m_tableView, [this] { headerRereshing(); });
    header->setObjectName(QStringLiteral("refreshHeader"));
    header->setTitle(QStringLiteral("下拉可以刷新了"), RefreshControl::State::Idle);
    header->setTitle(QStringLiteral("松开马上刷新了"), RefreshControl::State::Pulling);
    header->setTitle(QStringLiteral("正在加载中"), RefreshControl::State::Refreshing);
    m_header = header;
}

void CommentViewController::headerRereshing() {
    requestUrl();
}

// requestUrl also runs at load and after a save with no pull, so the header is ended only while it
// is actually refreshing.
void CommentViewController::endRefreshing() {
    if (m_header && m_header->isRefreshing())
        m_header->endRefreshing();
}

// Replaces m_array only when the reply is accepted and its "data" is a list; anything else keeps
// the rows already shown.
void CommentViewController::requestUrl() {
    RequestInfoFromUrl::sharedInstance().requestInfoOfDictionary(
        fieldsUntilAbsent({{"newsId", m_model.newsid()}}),
        QStringLiteral("newsfeedback/feedback_applist.do"),
        [this](const QVariant& reply) {
            // The indicator ends whatever came back; only a good list replaces the rows.
            const QVariant data = reply.toMap().value(QStringLiteral("data"));
            if (Reply::outcome(reply) == Reply::Outcome::Accepted &&
                data.typeId() == QMetaType::QVariantList) {
                m_array = data.toList();
                if (m_tableView)
                    m_tableView->reloadData();
            }
            endRefreshing();
        },
        [this](const QXNetworkError&) { endRefreshing(); }, this);
}

// A single flat list: every section reports all the records.
int CommentViewController::numberOfRowsInSection(TableView*, int) {
    return int(m_array.size());
}

qreal CommentViewController::heightForRowAtIndexPath(TableView*, const IndexPath& indexPath) {
    // m_array.value gives an empty QVariant for a row out of range, so the height is measured from
    // an empty record rather than failing.
    return MsgTableViewCell::heightWithContent(CommentRecord(m_array.value(indexPath.row)).content,
                                               contentWidth(), contentFont());
}

TableViewCell* CommentViewController::cellForRowAtIndexPath(TableView* tableView,
                                                            const IndexPath& indexPath) {
    const int row = indexPath.row;
    Q_UNUSED(tableView)
    auto* cell = new MsgTableViewCell(QStringLiteral("commentCellID"));
    cell->setNight(isNight());
    Button* ding = cell->btnDing();
    // The row is read from the button's tag at click time, so the tag set a few lines below is the
    // value that counts.
    connect(ding, &QAbstractButton::clicked, this, [this, ding] { btnDingClick(Tags::tag(ding)); });
    const QVariantMap record = m_array.value(row).toMap();
    const CommentRecord comment(record);
    auto* content = new AttributedLabel;
    content->setFont(Fonts::system(14));
    cell->setMessageContent(content);
    Tags::setTag(ding, row);
    cell->setContent(comment);
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    // Measured as the row height is, so that the controls stay inside the row.
    cell->layoutContent(comment.content, contentWidth(), contentFont());
    Tags::setTag(cell->back(), row + 100);
    // The back control's two int arguments are ignored. The reply target is the record copied when
    // the cell was built.
    cell->theBackBlock([this, record](int, int) { replyTo(record); });
    return cell;
}

// When the user is not signed in, pushes the sign-in screen and returns false, so the caller stops
// without sending.
bool CommentViewController::signedIn() {
    if (isSignedIn())
        return true;
    Screens::push(this, Screens::SignIn);
    return false;
}

void CommentViewController::btnDingClick(int row) {
    // The row comes from a button tag, so rows outside the current m_array are ignored.
    if (!signedIn() || row < 0 || row >= m_array.size())
        return;
    const CommentRecord comment(m_array.at(row));
    // A second tap while the first is on its way sends nothing more.
    if (m_dinging.contains(comment.id))
        return;
    m_dinging.insert(comment.id);
    // Captured as a QPointer, so a reply arriving after the table is destroyed does nothing to the
    // view.
    const QPointer<TableView> table = m_tableView;
    RequestInfoFromUrl::sharedInstance().requestInfoOfDictionary(
        fieldsUntilAbsent(
            {{"id", comment.id}, {"jobNumber", UserDefaults::standard().string(Keys::JobNumber)}}),
        QStringLiteral("newsfeedback/getDing_app.do"),
        [this, table, row, comment](const QVariant& reply) {
            // The id is released before the reply is checked, as the failure path below also does,
            // so any outcome allows a later tap to send again.
            m_dinging.remove(comment.id);
            if (!ReplyToast::accepted(reply, {.acceptedMessage = true}) || !table)
                return;
            // The label becomes the count seen at tap time plus one, so "5" becomes "6" and a
            // non-numeric count becomes "1". If no MsgTableViewCell comes back for the row,
            // nothing is shown.
            if (auto* cell =
                    qobject_cast<MsgTableViewCell*>(table->cellForRowAtIndexPath({0, row})))
                cell->btnDingLabel()->setText(QString::number(comment.dingCount.toInt() + 1));
        },
        [this, id = comment.id](const QXNetworkError&) { m_dinging.remove(id); }, this);
}

void CommentViewController::replyTo(const QVariantMap& record) {
    const CommentRecord comment(record);
    // -1 marks the next submit as a reply. The reply state is stored even when there is no text
    // view to show it in.
    m_typeComment = -1;
    m_backName = comment.nickname;
    m_bhfJobNumber = comment.jobNumber;
    m_backContent = comment.content;
    if (!m_textView)
        return;
    // The box is prefilled with the reply prefix, the cursor is placed after it, and the box takes
    // focus so typing continues there.
    m_textView->setPlainText(CommentContent::replyPrefix(m_backName));
    m_textView->moveCursor(QTextCursor::End);
    m_textView->setFocus();
}

bool CommentViewController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_textView.data()) {
        if (event->type() == QEvent::FocusIn)
            textViewDidBeginEditing();
        else if (event->type() == QEvent::FocusOut)
            textViewDidEndEditing();
    }
    // Events are only observed here; every event still goes on to the base class.
    return QXBaseViewController::eventFilter(watched, event);
}

void CommentViewController::textViewDidBeginEditing() {
    // Only the placeholder is cleared, so text already typed survives a refocus.
    if (m_textView && m_textView->toPlainText() == placeholder())
        m_textView->setPlainText(QString());
}

void CommentViewController::textViewDidEndEditing() {
    if (m_textView && m_textView->toPlainText().isEmpty())
        m_textView->setPlainText(placeholder());
    // The bar is sent back to the bottom over 300 ms whatever the box holds.
    moveBar(screenH() - kBarHeight, 300);
}

// The touch point is mapped into the bar's coordinates. A touch inside the bar keeps focus; any
// other touch drops it and so ends editing.
void CommentViewController::touchesBegan(QPoint pos) {
    // A touch in the bar itself keeps the keyboard (the text view and the submit button).
    if (m_bgView && m_bgView->rect().contains(m_bgView->mapFrom(this, pos)))
        return;
    if (m_textView)
        m_textView->clearFocus();
}

void CommentViewController::moveBar(double y, int ms) {
    KeyboardFollower::move(m_bgView, barFrame(y), ms);
}

void CommentViewController::submitBtnClick() {
    if (!signedIn() || !m_textView)
        return;
    const QString typed = m_textView->toPlainText();
    // An empty box or one showing the placeholder is rejected with a toast. The box is then
    // emptied, so it no longer shows the placeholder.
    if (typed.isEmpty() || typed == placeholder()) {
        WaitVC::showWaitViewWithMessage(QStringLiteral("请先输入评论！"));
        m_textView->setPlainText(QString());
        return;
    }
    moveBar(screenH() - kBarHeight, 300);
    QString content = typed;
    // A pending reply is formatted with the target's name and content, then reply mode is reset so
    // that the next submit is a new comment. A new comment clears m_bhfJobNumber so that no parent
    // is named.
    if (m_typeComment == -1) {
        content = CommentContent::listReply(typed, m_backName, m_backContent);
        m_typeComment = 0;
    } else {
        m_bhfJobNumber = QStringLiteral("");
    }
    // The opener's counts rise with an accepted comment even when this list is gone by then.
    CommentSave::send(
        m_model, content, m_bhfJobNumber, this, [this] { requestUrl(); },
        [changed = m_changeblock] {
            if (changed)
                changed();
        });
    // The box is cleared as soon as the request is sent, not when the reply arrives.
    m_textView->clearFocus();
    m_textView->setPlainText(QString());
}
