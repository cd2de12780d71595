#pragma once

#include <QString>
#include <QTemporaryDir>

// Gives a test its own data folder, settings file and default configuration, and removes them
// when it ends. Create one per test case (init/cleanup) or per suite.
class TestEnv {
public:
    TestEnv();
    ~TestEnv();
    QString dataDir() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};
