#pragma once

#include "activity/ActivityCenterRootViewController.h"
#include "activity/ActivityDraw.h"

#include <QPointer>
#include <functional>

#include "platform/views/Button.h"
#include "platform/views/ImageView.h"

// Whether the quiz was passed: after a pass the way to the lucky draw, after a failure the way
// back to the news.
class AnswerResultsViewController : public ActivityCenterRootViewController {
    Q_OBJECT
public:
    static constexpr int kDrawTag = -1;
    static constexpr int kNewsTag = -2;

    explicit AnswerResultsViewController(QWidget* parent = nullptr);

    // Set by the quiz before the push; after a failed quiz only successOrfail.
    std::function<void()> successOrfail;
    ActivityDraw draw;

    void createSuccessUI();
    void createfailUI();
    void btnClick(int tag);
    void backTo();

protected:
    void viewDidLoad() override;

private:
    void createUi();

    QPointer<ImageView> m_imageview;
    QPointer<Button> m_clickSuccessBtn;
    QPointer<Button> m_clickfailBtn;
};
