#pragma once

#include "account/messages/MessageTabPage.h"

// The message centre's "系统消息": the stored push messages; a row opens its message page.
class SystemMessagesTab : public MessageTabPage {
    Q_OBJECT
public:
    explicit SystemMessagesTab(MessageCenterViewController* screen);

    void load() override;
    void didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
};
