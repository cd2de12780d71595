#pragma once

#include "activity/ActivityCenterRootViewController.h"
#include "activity/ActivityDraw.h"

#include <QPointer>
#include <QStringList>
#include <QVariantList>

#include "activity/quiz/QuestionView.h"
#include "platform/views/Button.h"
#include "platform/views/ImageView.h"

// The quiz: the activity's questions one at a time; the picks and the questions' keys go to
// the server, which judges them, and the result screen follows.
class AnswerQuestionViewController : public ActivityCenterRootViewController {
    Q_OBJECT
public:
    explicit AnswerQuestionViewController(QWidget* parent = nullptr);

    // Set by the activity page before the push.
    QString activityname; // the activity's "aid"
    ActivityDraw draw;

    QVariantList questionArray() const { return m_questionArray; }
    int mindex() const { return m_mindex; }
    QuestionView* questview() const { return m_questview; }
    Button* nextBtn() const { return m_nextBtn; }

    void requestInfo();
    void nextBtnClick();

protected:
    void viewDidLoad() override;

private:
    void initUI();
    void createQuestionView();
    void showQuestion(int index);
    void setNextImage(const QString& name);
    void SubmitAnswerInfo(const QString& exactness, const QString& correct);
    void answersReplied(const QVariant& reply);
    void answersFailed();

    QVariantList m_questionArray;
    QPointer<ImageView> m_imageview;
    QPointer<QuestionView> m_questview;
    QPointer<Button> m_nextBtn;
    int m_mindex = 0;
    QString m_selectItem;
    QStringList m_selectItemArr;
    QStringList m_correctItemArr;
    bool m_built = false;
};
