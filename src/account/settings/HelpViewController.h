#pragma once

#include "core/ui/QXBaseViewController.h"

#include <QRect>
#include <functional>

// The paged guide shown again from the settings; its last page's begin button returns.
class HelpViewController : public QXBaseViewController {
    Q_OBJECT
public:
    // Builds the guide over parent at frame; back is the guide's finish and begin action.
    using GuideMaker =
        std::function<QWidget*(QWidget* parent, const QRect& frame, std::function<void()> back)>;
    // The application hands in its guide at start.
    static void setGuideMaker(GuideMaker maker);

    explicit HelpViewController(QWidget* parent = nullptr);

protected:
    void viewDidLoad() override;
};
