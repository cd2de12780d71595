#pragma once

#include "platform/screens/ViewController.h"

class GuideView;

// The first run's guide screen: the paged guide; its begin button records that the guide was
// seen and pushes the home screen.
class LunBoTuViewController : public ViewController {
    Q_OBJECT
public:
    explicit LunBoTuViewController(QWidget* parent = nullptr);

    GuideView* guideView() const { return m_guide; }
    void beginClick();

protected:
    void viewDidLoad() override;

private:
    GuideView* m_guide = nullptr;
};
