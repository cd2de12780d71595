/*
 * Builds a test's surroundings in order: default configuration first, then the data folder moved
 * to a temporary one, then settings reread from there.
 */
#include "support/TestEnv.h"

#include "platform/services/Config.h"
#include "platform/services/Paths.h"
#include "platform/services/UserDefaults.h"

#include <QtTest>

TestEnv::TestEnv() {
    QVERIFY2(m_dir.isValid(), "temporary folder");
    Config::instance().load();
    QString error;
    const bool ok = Paths::setDataDir(m_dir.path(), &error);
    if (!ok)
        qFatal("TestEnv: %s", qPrintable(error));
    UserDefaults::standard().reload();
}

TestEnv::~TestEnv() {
    // Settings are written out here, before the member folder holding them is removed.
    UserDefaults::standard().synchronize();
}
