#pragma once

#include "core/net/QXNetworkItem.h"
#include "core/ui/QXBaseViewController.h"

#include <QPointer>

class QPlainTextEdit;

// The feedback form: a title and a text sent to the news server.
class FeedbackViewController : public QXBaseViewController {
    Q_OBJECT
public:
    explicit FeedbackViewController(QWidget* parent = nullptr);

    // The title field's starting text.
    static QString problemPrefix();

    void submitBtnClick();
    void touchesBegan(QPoint pos) override;

protected:
    void viewDidLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void initView();
    void textViewDidBeginEditing(QPlainTextEdit* textView);

    QPointer<QPlainTextEdit> m_problemTV;
    QPointer<QPlainTextEdit> m_infoTV;
    // The feedback on its way, if any.
    QXNetworkItem::Ptr m_saveItem;
};
