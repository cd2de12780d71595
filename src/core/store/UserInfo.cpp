/*
 * Makes the record's own nested UserInfo on first request and keeps it owned here.
 */
#include "core/store/UserInfo.h"

UserInfo::UserInfo() = default;
UserInfo::~UserInfo() = default;

UserInfo& UserInfo::shareUserInfo() {
    if (!m_userInfo)
        m_userInfo = std::make_unique<UserInfo>();
    return *m_userInfo;
}
