#pragma once

#include "account/messages/MessageTabPage.h"

// The message centre's "中奖记录": the server's prize messages as record rows.
class PrizeRecordsTab : public MessageTabPage {
    Q_OBJECT
public:
    explicit PrizeRecordsTab(MessageCenterViewController* screen)
        : MessageTabPage(screen, MessageTab::Prizes) {}

    void load() override { loadMessageList(QStringLiteral("2")); }
};
