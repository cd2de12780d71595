#pragma once

#include "core/ui/QXBaseViewController.h"

#include <QPointer>

class WebView;

// The version page: a web view on the update address.
class UpdateController : public QXBaseViewController {
    Q_OBJECT
public:
    explicit UpdateController(QWidget* parent = nullptr);

    QString updotaUrl() const { return m_updotaUrl; }
    void setUpdotaUrl(const QString& url) { m_updotaUrl = url; }
    void enterLeftNavigation();

protected:
    void viewDidLoad() override;

private:
    QString m_updotaUrl;
    QPointer<WebView> m_webView;
};
