/*
 * Runs one activity's lucky draw in one of two forms, built through turntableBlock: a wheel that
 * spins while the draw request runs, or a scratch card whose hidden image is the result text. On
 * the wheel path, btnclick starts the spin and the request together. drawEnded and
 * animationDidStop share m_drawing and m_resultPending, so the result pop-up opens only once both
 * the reply and the spin are done, whichever finishes last. The card path requests the draw while
 * it is built and draws the answer onto the card. Sharing is refused until a result, the offline
 * notice or an opened card has set m_isAllowToshare.
 */
#include "activity/draw/SweepstakesViewController.h"

#include "activity/draw/ShowUIVIEW.h"
#include "activity/draw/VTScratchCardView.h"
#include "core/actions/RequestInfoFromUrl.h"
#include "core/net/Reply.h"
#include "core/net/ServerAddress.h"
#include "core/store/SettingsKeys.h"
#include "core/ui/UIFactory.h"
#include "core/ui/WaitVC.h"
#include "platform/WebView.h"
#include "platform/screens/Device.h"
#include "platform/screens/NavigationController.h"
#include "platform/services/Analytics.h"
#include "platform/services/Bundle.h"
#include "platform/services/Dispatch.h"
#include "platform/services/Log.h"
#include "platform/services/UserDefaults.h"
#include "platform/services/WebImageLoader.h"
#include "platform/views/Button.h"
#include "platform/views/Fonts.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/RotatingImageView.h"
#include "platform/views/ViewSnapshot.h"
#include "platform/views/WrappingLabel.h"

#include <QLabel>
#include <cmath>

namespace {
// Attributes without a value are left out.
QVariantMap present(std::initializer_list<std::pair<QString, QString>> entries) {
    // A null value is dropped but an empty, non-null string is kept. For example,
    // {{"a","x"},{"b",QString()}} yields only a.
    QVariantMap out;
    for (const auto& [key, value] : entries)
        if (!value.isNull())
            out.insert(key, value);
    return out;
}

// "data" of a draw reply is the prize as text or a record holding it; anything else is no prize.
QString prizeOf(const QVariant& reply) {
    const QVariant data = reply.toMap().value(QStringLiteral("data"));
    // For a record, prize_name is read through Reply::object on the whole reply, keyed by data,
    // not from the variant already taken out.
    if (data.metaType().id() == QMetaType::QVariantMap)
        return Reply::text(Reply::object(reply, QStringLiteral("data")),
                           QStringLiteral("prize_name"));
    if (data.metaType().id() == QMetaType::QString)
        return data.toString();
    return Reply::text(data);
}
} // namespace

SweepstakesViewController::SweepstakesViewController(QWidget* parent)
    : ActivityCenterRootViewController(parent) {}

// The pop-up is created without a parent and added to the window as an overlay, so it is closed
// here explicitly. The QPointer makes this a no-op once it is gone.
SweepstakesViewController::~SweepstakesViewController() {
    if (m_showview)
        m_showview->cancelAction();
}

// Each load starts with one draw that may not be shared yet. The page's form is whatever
// turntableBlock builds, and without it only the base class's content exists.
void SweepstakesViewController::viewDidLoad() {
    ActivityCenterRootViewController::viewDidLoad();
    m_isAllowToshare = false;
    m_count = 1;
    if (turntableBlock)
        turntableBlock();
}

// The 281-wide button is centred, for example x = 19.5 on a 320-wide screen. It is visible only
// when draw.isAllowToShare is exactly "1", and taps go through btnclick(kShareTag).
Button* SweepstakesViewController::makeShareButton(double y) {
    const double w = Device::screenSize().width();
    Button* share = UIFactory::createButtonWithFrame(
        QRectF((w - 281) / 2, y, 281, 37), QStringLiteral("去分享"), QStringLiteral("开始抽奖"),
        this, [this] { btnclick(kShareTag); });
    share->setObjectName(QStringLiteral("shareButton"));
    share->setTitleColor(Qt::white);
    share->setBackgroundColor(QColor(255, 140, 0));
    share->setParent(this);
    share->setVisible(draw.isAllowToShare == QLatin1String("1"));
    return share;
}

// Builds the wheel form at fixed positions from y = 64. The wheel is 320 points whatever the
// screen width, and the pointer's centre (132 + 28, 168 + 56) = (160, 224) is the wheel's centre.
// The start button sits at 394 and the share button at 441.
void SweepstakesViewController::theTurntableSweepstakes(const QString& title) {
    createTitle(title);
    const QSizeF screen = Device::screenSize();
    const double w = screen.width();
    auto* background = UIFactory::createImageViewWithFrame(QRectF(0, 64, w, screen.height()),
                                                           QStringLiteral("抽奖背景"));
    background->setParent(this);
    background->show();

    m_imageview = new RotatingImageView(this);
    m_imageview->setObjectName(QStringLiteral("wheel"));
    m_imageview->setGeometry(0, 64, 320, 320);
    WebImageLoader::sharedInstance().setImage(m_imageview,
                                              QUrl(ServerAddress::resourceUrl(draw.args_5)));
    m_imageview->show();

    auto* pointer = UIFactory::createImageViewWithFrame(QRectF(132, 168, 56, 112),
                                                        QStringLiteral("大转盘指针"));
    pointer->setObjectName(QStringLiteral("wheelPointer"));
    pointer->setParent(this);
    pointer->show();

    m_beginBtn = UIFactory::createButtonWithFrame(
        QRectF((w - 281) / 2, 394, 281, 37), QStringLiteral("开始抽奖"), QStringLiteral("开始抽奖"),
        this, [this] { btnclick(kBeginTag); });
    m_beginBtn->setObjectName(QStringLiteral("beginButton"));
    m_beginBtn->setTitleColor(Qt::white);
    m_beginBtn->setParent(this);
    m_beginBtn->show();

    makeShareButton(441);
}

// Builds the scratch-card form and sends the draw at once, so the hidden result can be drawn
// before anyone scratches. No start button is made, so m_resultPending stays false and drawEnded
// never opens the pop-up for this form.
void SweepstakesViewController::theHangAwardSweepstakes(const QString& title) {
    createTitle(title);
    requestInfo();
    m_cardBackground =
        UIFactory::createImageViewWithFrame(QRectF(), QStringLiteral("快来刮奖啊！"));
    // Grown under a long prize, the picture keeps its words at the top and stretches below.
    m_cardBackground->setCapInsets(QMargins(0, 80, 0, 0));
    m_cardBackground->setParent(this);
    m_cardBackground->show();

    // The slot is drawn around the card rather than printed in the picture, which stretches to
    // the screen's width: card and slot meet at every width.
    m_slot = UIFactory::createImageViewWithFrame(QRectF(), QStringLiteral("刮奖区"));
    m_slot->setObjectName(QStringLiteral("scratchSlot"));
    // A card grown taller keeps the slot's corners and edges.
    m_slot->setCapInsets(QMargins(8, 8, 8, 8));
    m_slot->setParent(this);
    m_slot->show();

    // drawReplied draws the result onto the card only if this view and the prize label below both
    // exist when the reply arrives.
    scratchCardView = new VTScratchCardView(kCardFrame, this);
    QPointer<SweepstakesViewController> self(this);
    // Only the card's "open" signal enables sharing; the QPointer drops the call after this
    // controller is gone.
    scratchCardView->completion = [self](const QVariant& info) {
        if (self && info.toString() == QLatin1String("open"))
            self->m_isAllowToshare = true;
    };
    scratchCardView->show();

    // The label is never shown itself. showPrizeText renders it into m_prizeImage, which becomes
    // the card's hidden picture.
    auto* prize = new WrappingLabel(this, WrappingLabel::Breaks::Words);
    m_prizeLabel = prize;
    prize->hide();
    prize->resize(kPrizeLabelSize);
    prize->setAlignment(Qt::AlignCenter);
    prize->setAutoFillBackground(true);
    QPalette white = prize->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    prize->setPalette(white);
    prize->setFont(Fonts::system(14));

    // The y given here is replaced by layOutCard, which places the button under the card.
    m_shareButton = makeShareButton(0);
    m_note = UIFactory::createLabelWithFrame(QRectF(), QStringLiteral("中奖说明:"), Qt::black,
                                             Fonts::boldSystem(17), 0);
    m_note->setParent(this);
    m_note->show();

    m_web = new WebView(this);
    m_web->setObjectName(QStringLiteral("prizeDescription"));
    // Server HTML needs no script here.
    m_web->setJavaScriptEnabled(false);
    m_web->setOpaque(false);
    m_web->setAutoFillBackground(true);
    QPalette p = m_web->palette();
    p.setColor(QPalette::Window, Qt::white);
    m_web->setPalette(p);
    // Its ground is always white.
    m_web->setColours(WebView::Colours::Day);
    // Places everything for the card's base size before any prize text is known.
    layOutCard(0);
    m_web->loadHTMLString(draw.nextString);
    m_web->show();
}

void SweepstakesViewController::layOutCard(int grown) {
    // The card grows downward; its background grows with it and takes what lies below along.
    const QSizeF screen = Device::screenSize();
    const double w = screen.width();
    // With grown = 0 the card background is 64 to 232.5, and everything below starts from there.
    const double cardBottom = 64 + 168.5 + grown;
    if (m_cardBackground)
        m_cardBackground->setGeometry(QRectF(0, 64, w, 168.5 + grown).toRect());
    // The card's frame grows only in height; the slot is 4 points larger on each side, for example
    // (84, 187, 226, 40) at grown = 0.
    const QRect card = kCardFrame.adjusted(0, 0, 0, grown);
    if (scratchCardView)
        scratchCardView->setGeometry(card);
    if (m_slot)
        m_slot->setGeometry(card.adjusted(-4, -4, 4, 4));
    if (m_shareButton)
        m_shareButton->setGeometry(QRectF((w - 281) / 2, cardBottom + 10, 281, 37).toRect());
    const bool shareShown = draw.isAllowToShare == QLatin1String("1");
    // The note sits 10 below the share button when it is shown, otherwise directly at the card's
    // bottom.
    const double labelY = shareShown ? cardBottom + 10 + 37 + 10 : cardBottom;
    // The note holds a whole line of its font; the description follows below it.
    const double noteHeight = m_note ? Fonts::lineRoom(20, m_note->font()) : 20;
    if (m_note)
        m_note->setGeometry(QRectF(0, labelY, w, noteHeight).toRect());
    const double b = shareShown ? cardBottom + 10 + 37 : cardBottom;
    // It would reach 10 or 20 points past the screen's bottom edge, where a finger could never
    // bring the description's end: it ends at that edge.
    const double top = labelY + noteHeight;
    // Example on a 568-tall screen, with share shown and a 20-point note: b = 279.5 and top =
    // 309.5, so the height is min(278.5, 258.5) = 258.5 and the description ends at the screen's
    // edge.
    if (m_web)
        m_web->setGeometry(
            QRectF(0, top, w,
                   std::max(0.0, std::min(screen.height() - b - 10, screen.height() - top)))
                .toRect());
}

void SweepstakesViewController::showPrizeText(const QString& text) {
    auto* label = qobject_cast<WrappingLabel*>(m_prizeLabel.data());
    if (!label)
        return;
    const QFont font = label->font();
    const auto height = [&](const QString& t, int width) {
        return int(std::ceil(WrappingLabel::textHeight(t, font, width, label->breaks())));
    };
    // A text that does not fit the label wraps inside a margin, and the label (and the card it
    // is drawn on) grows to hold it, at most to 10 points above the screen's bottom edge.
    QString shown = text;
    QSize size = kPrizeLabelSize;
    QMargins margins;
    // Example: a text needing 50 points exceeds the 32-point label, so it is wrapped within 184
    // points (200 − 8 − 8), and the label becomes at least its wrapped height plus 12.
    if (height(text, size.width()) > size.height()) {
        margins = QMargins(8, 6, 8, 6);
        const int width = size.width() - margins.left() - margins.right();
        // The room is the screen height minus the card's top 191, 10 points of margin and 12 of
        // insets: 355 points on a 568-tall screen. fitHeight is given this as the most height the
        // shown text may take.
        const double most = Device::screenSize().height() - kCardFrame.top() - 10 - margins.top() -
                            margins.bottom();
        shown = WrappingLabel::fitHeight(text, font, width, most, label->breaks());
        size.setHeight(
            std::max(size.height(), height(shown, width) + margins.top() + margins.bottom()));
    }
    label->setContentsMargins(margins);
    label->setText(shown);
    label->resize(size);
    // The label is rendered while hidden, after its text, margins and size are set. The card then
    // grows by the label's extra height; a 62-point label gives grown = 30.
    m_prizeImage = QPixmap::fromImage(imageWithUIView(label));
    layOutCard(size.height() - kPrizeLabelSize.height());
    if (scratchCardView)
        scratchCardView->setImage(m_prizeImage);
}

// Sends one draw for the activity name and stored job number. m_drawing blocks further start taps
// until drawEnded clears it, which happens after a reply or a network error. The fourth callback
// holds no self guard, so a win is logged in analytics even after this controller is deleted.
void SweepstakesViewController::requestInfo() {
    const QVariantMap fields =
        present({{QStringLiteral("activity_name"), draw.name},
                 {QStringLiteral("jobNumber"), UserDefaults::standard().string(Keys::JobNumber)}});
    QPointer<SweepstakesViewController> self(this);
    const QString jobNumber = fields.value(QStringLiteral("jobNumber")).toString();
    m_drawing = true;
    RequestInfoFromUrl::sharedInstance().requestInfoOfDictionary(
        fields, QStringLiteral("prize/getDraw.do"),
        [self](const QVariant& reply) {
            if (!self)
                return;
            // Nothing to read is a failed connection: the draw is not spent.
            if (Reply::outcome(reply) != Reply::Outcome::Unreadable)
                self->drawReplied(reply);
            self->drawEnded();
        },
        [self](const QXNetworkError&) {
            if (self)
                self->drawEnded();
        },
        this,
        // A prize won (the draw's status 1) is recorded even when the user has left meanwhile.
        [jobNumber, name = draw.name, kind = draw.is_show](const QVariant& reply) {
            if (!Reply::refusedWith(reply, 1))
                return;
            Analytics::event(QStringLiteral("Prize_Have"),
                             present({{QStringLiteral("工号"), jobNumber},
                                      {QStringLiteral("活动名称"), name},
                                      {QStringLiteral("活动类型"), kind},
                                      {QStringLiteral("奖品名称"), prizeOf(reply)},
                                      {QStringLiteral("活动时间"),
                                       Reply::text(Reply::object(reply, QStringLiteral("data")),
                                                   QStringLiteral("args_1"))}}));
        },
        {1});
}

// Runs after every reply or network error. If the reply comes after the spin stopped, the result
// shows here; if it comes earlier, animationDidStop shows it.
void SweepstakesViewController::drawEnded() {
    m_drawing = false;
    // A reply slower than the spin shows its result when it comes.
    if (m_resultPending && !(m_imageview && m_imageview->isSpinning()))
        showResult();
}

void SweepstakesViewController::drawReplied(const QVariant& reply) {
    // Every readable reply spends a draw, refusals included. With the initial count of 1, one
    // answered draw leaves none.
    --m_count;
    // The draw answers with status 0 or its own codes -1 and 1 (a prize won); any other
    // refusal is no answer.
    if (Reply::outcome(reply) == Reply::Outcome::Accepted || Reply::refusedWith(reply, -1) ||
        Reply::refusedWith(reply, 1)) {
        m_msg = Reply::message(reply);
        m_data = prizeOf(reply);
    } else {
        // On this branch m_msg and m_data keep their earlier values. On a first draw both are
        // still null, which showResult treats as no connection.
        WaitVC::showWaitViewWithMessage(QStringLiteral("请稍后再试"));
    }
    // A non-empty prize puts the prize wording on the card; otherwise the thank-you line is drawn.
    if (scratchCardView && m_prizeLabel)
        showPrizeText(!m_data.isEmpty() ? QStringLiteral("恭喜您,中奖了(%1)").arg(m_data)
                                        : QStringLiteral("谢谢参与"));
}

QImage SweepstakesViewController::imageWithUIView(QWidget* view) {
    return ViewSnapshot::imageWithView(view);
}

void SweepstakesViewController::btnclick(int tag) {
    if (tag == kBeginTag) {
        // One draw at a time: a second tap while one is on its way would spend a draw more.
        if (m_drawing)
            return;
        // Once m_count reaches 0, a start tap only shows the no-draws message and sends nothing.
        if (m_count > 0) {
            m_resultPending = true;
            transf();
            requestInfo();
        } else {
            WaitVC::showWaitViewWithMessage(QStringLiteral("没有抽奖次数了!"));
        }
    } else if (tag == kShareTag) {
        // Sharing waits for a shown result, the offline notice or a card scratched open, each of
        // which sets m_isAllowToshare.
        if (!m_isAllowToshare) {
            WaitVC::showWaitViewWithMessage(QStringLiteral("您还没有抽奖,请先去抽奖吧"));
            return;
        }
        // A prize gives wording with the prize name, otherwise an invitation; both name the
        // activity.
        const QString text =
            !m_data.isEmpty()
                ? QStringLiteral("在%1活动中,我获得了%2").arg(draw.name, m_data)
                : QStringLiteral("我参加了%1活动,很好玩,你也赶快来参加吧").arg(draw.name);
        qCDebug(lcDiag).noquote() << Log::maskedAddress(draw.shareUrl);
        // present drops a null share URL or name, so the share call gets only the values that
        // exist.
        RequestInfoFromUrl::sharedInstance().onMultiShareButtonClicked(
            QLatin1String(RequestInfoFromUrl::kActivityShareType),
            present({{QStringLiteral("url"), draw.shareUrl},
                     {QStringLiteral("coment"), text},
                     {QStringLiteral("title"), draw.name}}));
        Analytics::event(
            QStringLiteral("Active_Share"),
            present({{QStringLiteral("工号"), UserDefaults::standard().string(Keys::JobNumber)},
                     {QStringLiteral("活动名称"), draw.name},
                     {QStringLiteral("活动类型"), draw.is_show}}));
    }
}

// Without a wheel, as in the card form, nothing spins and animationDidStop is never called from
// here.
void SweepstakesViewController::transf() {
    if (!m_imageview)
        return;
    QPointer<SweepstakesViewController> self(this);
    m_imageview->spin(kSpinRadians, kSpinMs, QEasingCurve::InOutQuad, [self](bool finished) {
        if (self)
            self->animationDidStop(finished);
    });
}

// The finished flag is ignored, so an interrupted spin also lets a waiting result show.
void SweepstakesViewController::animationDidStop(bool) {
    // The draw still on its way shows its result when its reply comes.
    if (m_resultPending && !m_drawing)
        showResult();
}

void SweepstakesViewController::showResult() {
    m_resultPending = false;
    const double w = Device::screenSize().width();
    const double h = Device::screenSize().height();
    // Only one pop-up at a time: an earlier one is closed before the new one is made.
    if (m_showview)
        m_showview->cancelAction();
    // A 221×121 box centred across the screen at y = 170; the title and block arguments are not
    // used by ShowUIVIEW.
    m_showview = new ShowUIVIEW(QRectF((w - 221) / 2, 170, 221, 121).toRect(), QString(), [] {});
    // A prize shows the message over the prize name, and a message alone shows the fixed no-win
    // line. Neither means no usable answer came, so a black notice replaces the pop-up at the
    // screen's bottom for two seconds.
    if (!m_data.isEmpty()) {
        m_showview->refreshInfo(m_msg, m_data);
    } else if (!m_msg.isNull()) {
        m_showview->refreshInfo(m_msg, QStringLiteral("很遗憾,你没有中奖!"));
    } else {
        // This pop-up was never shown or added to the window, so deleting it later is enough.
        m_showview->deleteLater();
        m_showview = nullptr;
        if (m_noWebLabel)
            m_noWebLabel->deleteLater();
        m_noWebLabel = UIFactory::createLabelWithFrame(
            QRectF(20, h - 40, 280, 20), QStringLiteral("亲，断网喽！您还没抽到奖品呦!"), Qt::white,
            Fonts::system(14), 1);
        m_noWebLabel->setObjectName(QStringLiteral("noWebLabel"));
        m_noWebLabel->setAutoFillBackground(true);
        QPalette p = m_noWebLabel->palette();
        p.setColor(QPalette::Window, Qt::black);
        m_noWebLabel->setPalette(p);
        m_noWebLabel->setParent(this);
        m_noWebLabel->show();
        // The start button is left enabled here, unlike after a shown result.
        Dispatch::after(2000, this, [this] { removeAction(); });
        m_isAllowToshare = true;
        return;
    }
    // After a shown result the button is disabled with its end text, so the page allows no further
    // draw.
    if (m_beginBtn) {
        m_beginBtn->setText(QStringLiteral("抽奖结束"));
        m_beginBtn->setEnabled(false);
    }
    m_showview->showInWindow();
    m_isAllowToshare = true;
}

void SweepstakesViewController::removeAction() {
    if (m_noWebLabel)
        m_noWebLabel->deleteLater();
}

// Any touch on the page closes an open result pop-up.
void SweepstakesViewController::touchesEnded(QPoint) {
    if (m_showview)
        m_showview->cancelAction();
}

// The pop-up is an overlay of the window, not a child of this page, so it is closed before the
// page is left through popToViewController(1, true).
void SweepstakesViewController::leftNavItemClick() {
    if (m_showview)
        m_showview->cancelAction();
    if (NavigationController* nav = navigationController())
        nav->popToViewController(1, true);
}
