/*
 * Places the application's shared progress bar and percent label on a screen when constructed,
 * showing the fraction last stored in SliderDefalut (0 shows as "0.0"), and detaches them from
 * that screen on destruction if the screen still exists.
 */
#include "account/personal/OfflineProgress.h"

#include "account/personal/OfflineDownload.h"
#include "account/personal/SliderDefalut.h"
#include "core/ui/ProgressWidgets.h"
#include "core/ui/ViewCommon.h"
#include "platform/services/Bundle.h"
#include "platform/views/ProgressBar.h"

OfflineProgress::OfflineProgress(QWidget* screen) : m_screen(screen) {
    const ProgressWidgets::Widgets w = ProgressWidgets::get();
    if (!w.bar || !w.label)
        return;
    // A screen at least 568 tall puts both widgets 40 lower, so the bar sits at y 473 instead of
    // 433.
    const bool tall = ViewCommon::screenH() >= 568;
    // The bar's frame includes its drawing offset of 1 right and 3 down.
    w.bar->setGeometry(150 + 1, (tall ? 470 : 430) + 3, 90, 20);
    w.label->setGeometry(245, tall ? 460 : 420, 50, 20);
    w.bar->setProgressImage(Bundle::image(QStringLiteral("redProgress")));
    w.bar->setTrackImage(Bundle::image(QStringLiteral("grayProgress")));
    const float value = SliderDefalut::defalultSliderValue().value();
    w.bar->setProgress(value);
    w.label->setText(value != 0 ? OfflineDownload::percentText(value) : QStringLiteral("0.0"));
    ProgressWidgets::placeIn(screen);
}

OfflineProgress::~OfflineProgress() {
    if (m_screen)
        ProgressWidgets::detachFrom(m_screen);
}
