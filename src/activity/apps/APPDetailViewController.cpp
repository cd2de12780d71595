/*
 * Shows one recommended application's introduction. On load the title takes the model's name, the
 * text is laid out in a scroll area sized to fit it, and a request reports the view to the server.
 * The model has to be set before the view loads, because both the title and the layout read it at
 * that point.
 */
#include "activity/apps/APPDetailViewController.h"

#include "core/net/QXNetworkItem.h"
#include "core/net/ServerAddress.h"
#include "core/ui/UIFactory.h"
#include "platform/screens/Device.h"
#include "platform/services/Log.h"
#include "platform/views/Fonts.h"

#include <QLabel>

namespace {
const QString kDetailAction = QStringLiteral("appManager/getDetail_app.do");
constexpr quint64 kDetailHash = 2000;
} // namespace

APPDetailViewController::APPDetailViewController(QWidget* parent) : QXBaseViewController(parent) {}

void APPDetailViewController::viewDidLoad() {
    QXBaseViewController::viewDidLoad();
    createTitle(m_model.name);
    createBackButton();
    initView();
    getAPPNum();
}

void APPDetailViewController::initView() {
    const double w = Device::screenSize().width();
    // The text is measured at 15 points across the screen width less 5 points on each side. The
    // scroll area adds 40 to that height, so a 300-point text gives 340 points of content.
    const double h = heightForString(m_model.introduction, 15, float(w - 10));
    ScrollView* scroll = createBgScrollViewWithHeight(h + 40);
    m_label = UIFactory::createWrappingLabelWithFrame(QRectF(5, 0, w - 10, h), m_model.introduction,
                                                      Qt::black, Fonts::system(15));
    m_label->setObjectName(QStringLiteral("introductionLabel"));
    m_label->setParent(scroll->contentView());
    m_label->show();
}

void APPDetailViewController::getAPPNum() {
    // Only tells the server that the details were viewed; the outcome is not shown.
    auto item = std::make_shared<QXNetworkItem>(
        ServerAddress::actionUrl(kDetailAction), QVariantMap{{QStringLiteral("id"), m_model.id}},
        QXNetworkItem::Options{.delegate = this, .hashValue = kDetailHash, .showHUD = true},
        [](const QVariant& reply) {
            // Only a map reply is logged, and it is masked first; any other reply, like a failure,
            // is dropped silently.
            if (reply.typeId() == QMetaType::QVariantMap)
                qCDebug(lcDiag) << "APP detail returnData :" << Log::masked(reply);
        },
        [](const QXNetworkError&) {});
    QXNetworkItem::setLastRequest(item);
    item->start();
}
