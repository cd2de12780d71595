#include "account/gesture/JXGestureLockPreviewView.h"

JXGestureLockPreviewView::JXGestureLockPreviewView(QWidget* parent) : GestureLockView(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void JXGestureLockPreviewView::setPasscode(const QString& passcode) {
    m_passcode = passcode;
    clearSelection();
    const QList<Button*> nodes = buttons();
    for (const QString& part : passcode.split(QLatin1Char(','))) {
        const int index = part.trimmed().toInt();
        // toInt gives 0 for a part that is no number, as the integer value of a text does.
        if (index >= 0 && index < nodes.size())
            selectNode(nodes.at(index));
    }
    update();
}
