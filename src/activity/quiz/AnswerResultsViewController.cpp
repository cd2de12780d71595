/*
 * Shows a quiz's outcome and sends the user onward. createSuccessUI and createfailUI both build
 * the shared picture and two buttons through createUi, then hide the button that does not apply.
 * viewDidLoad builds the navigation bar and then runs successOrfail if one is set. Both buttons
 * report their tag to btnClick. For kDrawTag it pushes a draw screen with a trimmed copy of draw;
 * for kNewsTag it pops back to the root.
 */
#include "activity/quiz/AnswerResultsViewController.h"

#include "activity/draw/SweepstakesViewController.h"
#include "platform/screens/Device.h"
#include "platform/screens/NavigationController.h"
#include "platform/services/Bundle.h"
#include "platform/views/Button.h"
#include "platform/views/ImageView.h"
#include "platform/views/Tags.h"

AnswerResultsViewController::AnswerResultsViewController(QWidget* parent)
    : ActivityCenterRootViewController(parent) {}

void AnswerResultsViewController::viewDidLoad() {
    ActivityCenterRootViewController::viewDidLoad();
    createNaVBar();
    createTitle(QStringLiteral("答题结果"));
    createLeftButtonWithImage(QStringLiteral("P3-1-1答题成功-2_03"), [this] { backTo(); });
    // Runs after the bar is built, so whatever the callback builds lies on a loaded view. Without
    // a callback, nothing here creates the result picture or buttons.
    if (successOrfail)
        successOrfail();
}

void AnswerResultsViewController::backTo() {
    if (NavigationController* nav = navigationController())
        nav->popViewController(true);
}

void AnswerResultsViewController::createUi() {
    const double w = Device::screenSize().width();
    m_imageview = new ImageView(this);
    m_imageview->setObjectName(QStringLiteral("resultPicture"));
    // Centred horizontally: on a 320-point screen x is (320 - 124) / 2 = 98.
    m_imageview->setGeometry(QRectF((w - 124) / 2, 130, 124, 24).toRect());
    m_imageview->show();
    // Both buttons share this one frame, and the news button, made second, lies on top. Calling
    // createUi alone would leave both visible in the same place.
    const QRect buttonFrame = QRectF((w - 281) / 2, 250, 281, 37).toRect();
    auto make = [&](const QString& imageName, int tag, const QString& objectName) {
        auto* b = new Button(this);
        b->setObjectName(objectName);
        b->setGeometry(buttonFrame);
        b->setImage(Bundle::image(imageName));
        Tags::setTag(b, tag);
        // The tag is captured by value, so the click reaches btnClick with kDrawTag or kNewsTag
        // directly, without reading it back from the button.
        connect(b, &QAbstractButton::clicked, this, [this, tag] { btnClick(tag); });
        b->show();
        return b;
    };
    m_clickSuccessBtn = make(QStringLiteral("去抽奖"), kDrawTag, QStringLiteral("drawButton"));
    m_clickfailBtn = make(QStringLiteral("再去看看新闻吧"), kNewsTag, QStringLiteral("newsButton"));
}

void AnswerResultsViewController::createSuccessUI() {
    createUi();
    m_imageview->setPixmap(Bundle::image(QStringLiteral("答题成功")));
    // The picture's name is also kept as a property, so the shown result can be told apart by name
    // rather than by comparing pixmaps.
    m_imageview->setProperty("imageName", QStringLiteral("答题成功"));
    m_clickfailBtn->hide();
}

void AnswerResultsViewController::createfailUI() {
    createUi();
    m_imageview->setPixmap(Bundle::image(QStringLiteral("答题失败")));
    m_imageview->setProperty("imageName", QStringLiteral("答题失败"));
    m_clickSuccessBtn->hide();
}

void AnswerResultsViewController::btnClick(int tag) {
    NavigationController* nav = navigationController();
    // Nothing happens without a navigation stack or while another screen covers this one.
    if (!nav || isCovered())
        return;
    if (tag == kDrawTag) {
        bool ok = false;
        // is_show picks the draw form: "1", with surrounding blanks allowed, is the wheel, and "2"
        // is the card. Text that is not a whole number sets ok to false and counts as neither.
        const int kind = draw.is_show.trimmed().toInt(&ok);
        const bool wheel = ok && kind == 1, card = ok && kind == 2;
        // Each form gets what it shows: the wheel its picture, the card the prize description;
        // a kind of neither gets only the values every draw screen keeps.
        ActivityDraw handed = draw;
        if (!wheel)
            handed.args_5 = QString();
        if (!card)
            handed.nextString = QString();
        if (!wheel && !card)
            handed.name = handed.shareUrl = handed.is_show = QString();
        auto* sweep = new SweepstakesViewController;
        sweep->draw = handed;
        QPointer<SweepstakesViewController> weak(sweep);
        // The block is set only for the wheel and card forms. It holds a QPointer, so it does
        // nothing once the draw screen is gone.
        if (wheel) {
            sweep->turntableBlock = [weak] {
                if (weak)
                    weak->theTurntableSweepstakes(QStringLiteral("活动抽奖"));
            };
        } else if (card) {
            sweep->turntableBlock = [weak] {
                if (weak)
                    weak->theHangAwardSweepstakes(QStringLiteral("活动抽奖"));
            };
        }
        nav->pushViewController(sweep, true);
    } else if (tag == kNewsTag) {
        // Goes straight back to the root screen, without animation.
        nav->popToRootViewController(false);
    }
}
