#pragma once

#include "core/store/NewsModel.h"
#include "core/ui/QXBaseViewController.h"

#include <QPointer>
#include <functional>

class QLabel;

// The news detail screen. Openers set the model (and isFromCyc from the carousel) before the
// push, then the two count blocks.
class WebLoadViewController : public QXBaseViewController {
    Q_OBJECT
public:
    explicit WebLoadViewController(QWidget* parent = nullptr);

    const NewsModel& model() const { return m_model; }
    void setModel(const NewsModel& model) { m_model = model; }
    bool isFromCyc() const { return m_isFromCyc; }
    void setIsFromCyc(bool fromCyc) { m_isFromCyc = fromCyc; }
    // Receives the new comment count after each saved comment.
    void setDiscussBlock(std::function<void(int)> block) { m_discussBlock = std::move(block); }
    // Rewrites the counts label with a new click count; the opener calls it from its own reply.
    void setNumberPlusBlock(std::function<void(const QString&)> block) {
        m_numberPlusBlock = std::move(block);
    }
    const std::function<void(const QString&)>& numberPlusBlock() const { return m_numberPlusBlock; }
    QLabel* theNewsInfo() const { return m_theNewsInfo; }

protected:
    void viewDidLoad() override;

    NewsModel m_model;
    bool m_isFromCyc = false;
    std::function<void(int)> m_discussBlock;
    std::function<void(const QString&)> m_numberPlusBlock;
    QPointer<QLabel> m_theNewsInfo;
};
