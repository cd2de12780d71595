#pragma once

#include <array>

// The message centre's tabs, numbered as the server and the list keys number them.
enum class MessageTab { Comments = 1, System = 2, Prizes = 3, Feedback = 4 };

namespace MessageTabs {
inline constexpr std::array<MessageTab, 4> kAll = {MessageTab::Comments, MessageTab::System,
                                                   MessageTab::Prizes, MessageTab::Feedback};
// The tab's place in the strip and on the pages, 0 to 3.
constexpr int index(MessageTab tab) {
    return int(tab) - 1;
}
} // namespace MessageTabs
