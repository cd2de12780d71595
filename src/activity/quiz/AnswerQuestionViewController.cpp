/*
 * Asks the server for the activity's questions and builds the page once the first accepted reply
 * arrives. It then shows one question at a time, with a next button that stays disabled until an
 * option is picked. Each press records the pick and the key of the question just left. Past the
 * last question the joined picks and keys are sent, and the reply opens the result screen or, if
 * it cannot be read, rolls the counters back so the last pick can be sent again.
 */
#include "activity/quiz/AnswerQuestionViewController.h"

#include "activity/quiz/AnswerResultsViewController.h"
#include "activity/quiz/QuestionView.h"
#include "core/actions/RequestInfoFromUrl.h"
#include "core/net/Reply.h"
#include "platform/screens/Device.h"
#include "platform/screens/NavigationController.h"
#include "platform/services/Bundle.h"
#include "platform/services/Log.h"
#include "platform/views/Button.h"
#include "platform/views/ImageView.h"
#include "platform/views/ScrollView.h"

AnswerQuestionViewController::AnswerQuestionViewController(QWidget* parent)
    : ActivityCenterRootViewController(parent) {}

void AnswerQuestionViewController::viewDidLoad() {
    ActivityCenterRootViewController::viewDidLoad();
    requestInfo();
    createTitle(QStringLiteral("激情闯关"));
}

void AnswerQuestionViewController::requestInfo() {
    QPointer<AnswerQuestionViewController> self(this);
    RequestInfoFromUrl::sharedInstance().requestInfoOfDictionary(
        {{QStringLiteral("aid"), activityname}}, QStringLiteral("activity/getSubject_app.do"),
        [self](const QVariant& reply) {
            // m_built drops a second accepted reply, so the page is never built twice; a reply
            // without data builds it with no questions.
            if (!self || Reply::outcome(reply) != Reply::Outcome::Accepted || self->m_built)
                return;
            const QVariantMap object = reply.toMap();
            if (object.contains(QStringLiteral("data")))
                self->m_questionArray = Reply::array(reply, QStringLiteral("data"));
            self->initUI();
        },
        {}, this);
}

void AnswerQuestionViewController::initUI() {
    m_built = true;
    const QSizeF screen = Device::screenSize();
    const double w = screen.width();
    auto* scroll = new ScrollView(this);
    scroll->setObjectName(QStringLiteral("quizScroll"));
    scroll->setGeometry(QRectF(0, 64, w, screen.height() - 64).toRect());
    scroll->setContentSize(QSize(int(w), 800));
    QWidget* content = scroll->contentView();

    m_imageview = new ImageView(content);
    m_imageview->setGeometry(QRectF(0, 0, w, 90).toRect());
    m_imageview->setPixmap(Bundle::image(QStringLiteral("来做题喽")));
    m_imageview->setAutoFillBackground(true);
    QPalette p = m_imageview->palette();
    p.setColor(QPalette::Window, Qt::yellow);
    m_imageview->setPalette(p);

    auto* holder = new QWidget(content);
    holder->setGeometry(QRectF(0, 90, w, 320).toRect());
    m_questview = new QuestionView(holder);
    m_questview->setGeometry(0, 0, int(w), 320);
    QPointer<AnswerQuestionViewController> self(this);
    m_questview->theNumberOfBlock([self](int index) {
        if (!self)
            return;
        static const char* const letters[] = {"A", "B", "C", "D"};
        // Options 0 to 3 become "A" to "D", so index 2 is "C"; any other index keeps the earlier
        // letter but still enables the button.
        if (index >= 0 && index < 4)
            self->m_selectItem = QString::fromLatin1(letters[index]);
        if (self->m_nextBtn)
            self->m_nextBtn->setEnabled(true);
    });

    m_nextBtn = new Button(content);
    m_nextBtn->setObjectName(QStringLiteral("nextButton"));
    m_nextBtn->setGeometry(QRectF((w - 281) / 2, 430, 281, 37).toRect());
    m_nextBtn->setEnabled(false);
    // A single question shows the submit image from the start, since nextBtnClick switches to it
    // only on reaching n − 1.
    setNextImage(m_questionArray.size() == 1 ? QStringLiteral("提交")
                                             : QStringLiteral("下一题activity"));
    connect(m_nextBtn, &QAbstractButton::clicked, this, [this] { nextBtnClick(); });
    scroll->show();
    createQuestionView();
}

void AnswerQuestionViewController::setNextImage(const QString& imageName) {
    if (!m_nextBtn)
        return;
    m_nextBtn->setImage(Bundle::image(imageName));
    m_nextBtn->setProperty("imageName", imageName);
}

void AnswerQuestionViewController::createQuestionView() {
    m_mindex = 0;
    showQuestion(0);
}

void AnswerQuestionViewController::showQuestion(int index) {
    if (!m_questview)
        return;
    m_questview->updateTheinfo(m_questionArray.value(index).toMap());
    // The button keeps its 20 points below the options, however long the question, and the
    // page scrolls as far as it.
    QWidget* holder = m_questview->parentWidget();
    holder->resize(holder->width(), m_questview->height());
    // QRect::bottom() is one above the edge, hence the + 1: a holder at 90 that is 400 tall puts
    // the button at 510, and the page stays 800 tall until the button's edge plus 20 passes that;
    // a question 700 tall gives a button at 810 and a page of 867.
    if (m_nextBtn)
        m_nextBtn->move(m_nextBtn->x(), holder->geometry().bottom() + 1 + 20);
    auto* scroll = findChild<ScrollView*>(QStringLiteral("quizScroll"));
    if (!scroll)
        return;
    if (m_nextBtn)
        scroll->setContentSize(QSize(scroll->contentSize().width(),
                                     std::max(800, m_nextBtn->geometry().bottom() + 1 + 20)));
    // A new question is read from its start, however far the last one was scrolled.
    scroll->setContentOffset(scroll->minimumContentOffset());
}

void AnswerQuestionViewController::nextBtnClick() {
    const int n = int(m_questionArray.size());
    if (m_nextBtn)
        m_nextBtn->setEnabled(false);
    ++m_mindex;
    if (m_mindex < n) {
        // With 3 questions, the first press shows question 1 and records question 0's pick and
        // key. The second press shows question 2, records question 1 and switches to the submit
        // image. The third press records question 2 and submits.
        showQuestion(m_mindex);
        m_selectItemArr << m_selectItem;
        m_correctItemArr << Reply::text(m_questionArray.value(m_mindex - 1),
                                        QStringLiteral("is_exactness"));
        m_questview->clearSelection();
    }
    if (m_mindex == n - 1)
        setNextImage(QStringLiteral("提交"));
    if (m_mindex == n) {
        m_selectItemArr << m_selectItem;
        m_correctItemArr << Reply::text(m_questionArray.value(n - 1),
                                        QStringLiteral("is_exactness"));
        // Picks and keys go as comma-joined strings in question order.
        SubmitAnswerInfo(m_selectItemArr.join(','), m_correctItemArr.join(','));
    }
}

void AnswerQuestionViewController::SubmitAnswerInfo(const QString& exactness,
                                                    const QString& correct) {
    const QVariantMap fields{{QStringLiteral("exactness"), exactness},
                             {QStringLiteral("exactnessOk"), correct}};
    qCDebug(lcDiag).noquote() << "param :" << Log::masked(fields);
    QPointer<AnswerQuestionViewController> self(this);
    RequestInfoFromUrl::sharedInstance().requestInfoOfDictionary(
        fields, QStringLiteral("activity/getSubjectok_app.do"),
        [self](const QVariant& reply) {
            if (self)
                self->answersReplied(reply);
        },
        [self](const QXNetworkError&) {
            if (self)
                self->answersFailed();
        },
        this);
}

void AnswerQuestionViewController::answersFailed() {
    // The answers did not arrive: the last pick stands and may be sent again.
    const int n = int(m_questionArray.size());
    // Rewinding to n − 1 and trimming both lists to n − 1 entries makes the next press add the
    // last pick once and submit again.
    m_mindex = n - 1;
    while (m_selectItemArr.size() > n - 1)
        m_selectItemArr.removeLast();
    while (m_correctItemArr.size() > n - 1)
        m_correctItemArr.removeLast();
    // The button comes back only if the question view still shows a pick.
    if (m_nextBtn && m_questview && m_questview->btnSelected())
        m_nextBtn->setEnabled(true);
}

void AnswerQuestionViewController::answersReplied(const QVariant& reply) {
    const Reply::Outcome outcome = Reply::outcome(reply);
    if (outcome == Reply::Outcome::Unreadable) {
        answersFailed();
        return;
    }
    auto* result = new AnswerResultsViewController;
    QPointer<AnswerResultsViewController> weak(result);
    // Status 1 is the failed quiz; another refusal shows neither result.
    if (outcome == Reply::Outcome::Accepted) {
        result->draw = draw;
        // The result screen may be gone before it calls these, so each call goes through a
        // QPointer.
        result->successOrfail = [weak] {
            if (weak)
                weak->createSuccessUI();
        };
    } else if (Reply::refusedWith(reply, 1)) {
        result->successOrfail = [weak] {
            if (weak)
                weak->createfailUI();
        };
    }
    // Without a navigation controller the result screen is never shown, so it is deleted here.
    if (NavigationController* nav = navigationController())
        nav->pushViewController(result, true);
    else
        delete result;
}
