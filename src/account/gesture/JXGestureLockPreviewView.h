#pragma once

#include "platform/views/GestureLockView.h"

// A read-only gesture-lock view showing a stored path.
class JXGestureLockPreviewView : public GestureLockView {
    Q_OBJECT
public:
    explicit JXGestureLockPreviewView(QWidget* parent = nullptr);

    QString passcode() const { return m_passcode; }
    // Selects the nodes named by the text's ","-separated indexes, in order; parts that name no
    // node are skipped.
    void setPasscode(const QString& passcode);

private:
    QString m_passcode;
};
