#pragma once

#include "core/ui/QXBaseViewController.h"

#include <QString>

// The page of one system message (a stored push message): its title, time and body. The opener
// sets the three texts before the push.
class SystemMessageViewController : public QXBaseViewController {
    Q_OBJECT
public:
    explicit SystemMessageViewController(QWidget* parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }
    QString info() const { return m_info; }
    void setInfo(const QString& info) { m_info = info; }
    QString time() const { return m_time; }
    void setTime(const QString& time) { m_time = time; }

    // A stored message cut at every ":": the title is the first piece, the body the last.
    struct Parts {
        QString title;
        QString info;
    };
    static Parts split(const QString& message);

protected:
    void viewDidLoad() override;

private:
    void initView();

    QString m_title;
    QString m_info;
    QString m_time;
};
