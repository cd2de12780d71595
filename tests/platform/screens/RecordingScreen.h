/*
 * A test screen that appends "name:event" to a caller-owned string list for each lifecycle
 * callback and for a memory warning. Several screens can share one list, so a test can compare the
 * exact order of events across all of them.
 */
#pragma once

#include "platform/screens/ViewController.h"

#include <QStringList>

// A screen that writes each lifecycle callback to a shared log as "name:event".
class RecordingScreen : public ViewController {
    Q_OBJECT
public:
    RecordingScreen(const QString& name, QStringList* log, QWidget* parent = nullptr)
        : ViewController(parent), m_name(name), m_log(log) {
        setObjectName(name);
    }
    void didReceiveMemoryWarning() override { record("memory"); }

protected:
    void viewDidLoad() override { record("load"); }
    void viewWillAppear(bool) override { record("willAppear"); }
    void viewDidAppear(bool) override { record("didAppear"); }
    void viewWillDisappear(bool) override { record("willDisappear"); }
    void viewDidDisappear(bool) override { record("didDisappear"); }

private:
    // The list is not owned here, so it must outlive the screen; m_log is never checked for null.
    void record(const char* event) { *m_log << m_name + ":" + QLatin1String(event); }
    QString m_name;
    QStringList* m_log;
};
