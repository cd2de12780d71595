#pragma once

#include <QString>
#include <memory>

// A user record kept in memory only. shareUserInfo answers this record's own nested record,
// made on first call.
// Nothing calls it yet.
class UserInfo {
public:
    UserInfo();
    ~UserInfo();
    UserInfo& shareUserInfo();

    const QString& userID() const { return m_userID; }
    void setUserID(const QString& v) { m_userID = v; }
    const QString& accessToken() const { return m_accessToken; }
    void setAccessToken(const QString& v) { m_accessToken = v; }
    const QString& gender() const { return m_gender; }
    void setGender(const QString& v) { m_gender = v; }
    const QString& nickName() const { return m_nickName; }
    void setNickName(const QString& v) { m_nickName = v; }

private:
    std::unique_ptr<UserInfo> m_userInfo;
    QString m_userID;
    QString m_accessToken;
    QString m_gender;
    QString m_nickName;
};
