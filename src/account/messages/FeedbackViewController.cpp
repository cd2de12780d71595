/*
 * Builds the feedback form on the background image: a one-line title field filled with a prefix, a
 * larger text field and a submit button. When the title field gains focus, the event filter clears
 * the prefix. A touch outside both fields takes their focus away. Submitting posts both texts with
 * the stored user name and job number. m_saveItem holds the running request, so a second tap is
 * refused until it ends, and on success the form pops itself off the navigation stack if it is
 * still on top.
 */
#include "account/messages/FeedbackViewController.h"

#include "core/net/QXNetworkItem.h"
#include "core/net/ServerAddress.h"
#include "core/store/SettingsKeys.h"
#include "core/ui/ReplyToast.h"
#include "core/ui/WaitVC.h"
#include "platform/screens/Device.h"
#include "platform/screens/NavigationController.h"
#include "platform/services/UserDefaults.h"
#include "platform/views/Fonts.h"

#include <QPlainTextEdit>

namespace {
// Makes a plain text field under parent at a fixed frame, with a white background, black 14-point
// text and the given corner radius, and shows it at once.
QPlainTextEdit* textView(QWidget* parent, const QRect& frame, int radius, const char* name) {
    auto* view = new QPlainTextEdit(parent);
    view->setObjectName(QLatin1String(name));
    view->setGeometry(frame);
    view->setFont(Fonts::system(14));
    view->setStyleSheet(QStringLiteral("QPlainTextEdit { background: white; color: black; "
                                       "border: none; border-radius: %1px; }")
                            .arg(radius));
    view->show();
    return view;
}
} // namespace

FeedbackViewController::FeedbackViewController(QWidget* parent) : QXBaseViewController(parent) {}

QString FeedbackViewController::problemPrefix() {
    return QStringLiteral("问题：");
}

void FeedbackViewController::viewDidLoad() {
    QXBaseViewController::viewDidLoad();
    createTitle(QStringLiteral("意见反馈"));
    createBackButton();
    initView();
}

void FeedbackViewController::initView() {
    const int W = int(Device::screenSize().width());
    // Frames are derived from the screen width: the fields keep 10 points on each side and the
    // button 20. A 320-wide screen gives 300-wide fields and a 280-wide button.
    m_problemTV = textView(bgImage(), QRect(10, 49, W - 20, 30), 5, "problemTV");
    m_problemTV->setPlainText(problemPrefix());
    m_infoTV = textView(bgImage(), QRect(10, 99, W - 20, 100), 8, "infoTV");
    createRoundedButton(QRectF(20, 219, W - 40, 40), QStringLiteral("提交"),
                        QStringLiteral("submitBtn"), [this] { submitBtnClick(); });
}

bool FeedbackViewController::eventFilter(QObject* watched, QEvent* event) {
    // Only focus entering the title field is acted on; the base filter still receives every event.
    if (event->type() == QEvent::FocusIn && watched == m_problemTV.data())
        textViewDidBeginEditing(m_problemTV);
    return QXBaseViewController::eventFilter(watched, event);
}

void FeedbackViewController::textViewDidBeginEditing(QPlainTextEdit* textView) {
    // The prefix is cleared only while it is still the whole text, so a title the user has typed
    // survives a second focus.
    if (textView == m_problemTV && textView->toPlainText() == problemPrefix())
        textView->setPlainText(QString());
}

void FeedbackViewController::touchesBegan(QPoint pos) {
    // A touch inside a field places the cursor there; anywhere else closes the keyboard.
    for (QPlainTextEdit* view : {m_problemTV.data(), m_infoTV.data()})
        if (view && view->rect().contains(view->mapFrom(this, pos)))
            return;
    // Reached only when the touch missed both fields.
    for (QPlainTextEdit* view : {m_problemTV.data(), m_infoTV.data()})
        if (view)
            view->clearFocus();
}

void FeedbackViewController::submitBtnClick() {
    // A second tap while the feedback is on its way would send it twice.
    if (!m_infoTV || !m_problemTV || (m_saveItem && m_saveItem->isRunning()))
        return;
    // Only an empty text is refused. A title that is empty or still only the prefix is sent as it
    // is.
    if (m_infoTV->toPlainText().isEmpty()) {
        WaitVC::showWaitViewWithMessage(QStringLiteral("请输入内容!"));
        return;
    }
    // The fields in their order, ending at the first absent value.
    QVariantMap fields{{QStringLiteral("title"), m_problemTV->toPlainText()},
                       {QStringLiteral("content"), m_infoTV->toPlainText()}};
    const UserDefaults& defaults = UserDefaults::standard();
    // userName and jobNumber are added in that order only: a job number with no stored name is
    // left out.
    if (defaults.contains(Keys::Name)) {
        fields.insert(QStringLiteral("userName"), defaults.string(Keys::Name));
        if (defaults.contains(Keys::JobNumber))
            fields.insert(QStringLiteral("jobNumber"), defaults.string(Keys::JobNumber));
    }
    const QPointer<FeedbackViewController> self(this);
    auto item = std::make_shared<QXNetworkItem>(
        ServerAddress::actionUrl(QStringLiteral("feedback/save_app.do")), fields,
        QXNetworkItem::Options{.showHUD = true},
        // Once the form is gone (its item cancelled with it), its answer shows nothing.
        [self](const QVariant& reply) {
            if (!self ||
                !ReplyToast::accepted(reply, {.unreadable = QStringLiteral("反馈信息提交失败!")}))
                return;
            WaitVC::showWaitViewWithMessage(QStringLiteral("反馈成功"));
            // The form pops only while it is the top screen, so it never pops a screen pushed over
            // it.
            if (self->navigationController() &&
                self->navigationController()->topViewController() == self)
                self->navigationController()->popViewController(true);
        },
        [self](const QXNetworkError&) {
            if (self)
                WaitVC::showWaitViewWithMessage(QStringLiteral("反馈信息提交失败!"));
        });
    // The item is registered and kept in m_saveItem before start(), so the running check in
    // submitBtnClick sees it from the first moment.
    QXNetworkItem::setLastRequest(item);
    m_saveItem = item;
    item->start();
}
