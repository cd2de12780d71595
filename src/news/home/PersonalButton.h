#pragma once

#include <QObject>
#include <QPointer>
#include <QVariant>

class QXBaseViewController;

// The home screen's right button: it opens the personal centre (signed in) or the sign-in
// screen, and carries a red dot while a reply to the user's comments is unread.
class PersonalButton : public QObject {
    Q_OBJECT
public:
    // Takes over the screen's right button; the screen owns this object.
    explicit PersonalButton(QXBaseViewController* screen);

    void enterRightNavigation();
    // Asks the server for unread replies and redraws the dot.
    void checkMessage();
    // The dot follows the stored flag.
    void updateBadge();

private:
    // An accepted reply holding an unread reply to the user sets the stored flag, whether or
    // not the home screen is still there.
    static void keepNewMessage(const QVariant& reply);

    QPointer<QXBaseViewController> m_screen;
};
