#pragma once

#include <QString>

// A read state to record: the news id and its flag.
class NewsReadModel {
public:
    const QString& newsid() const { return m_newsid; }
    void setNewsid(const QString& newsid) { m_newsid = newsid; }
    bool isRead() const { return m_isRead; }
    void setIsRead(bool isRead) { m_isRead = isRead; }

private:
    QString m_newsid;
    bool m_isRead = false;
};
