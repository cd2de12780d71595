#pragma once

#include <functional>
#include <memory>

// The stored sign-in flag. Main thread.
// Nothing calls it yet but UserCache; the screens read isSignedIn().
class User {
public:
    // The shared user, made on first call and again after logout.
    static std::shared_ptr<User> user();
    // True when the shared user is signed in; otherwise asks the login presenter to show the
    // sign-in screen and answers false.
    static bool checkIfLogin(bool animated);
    // Installed by the layer that owns the sign-in screen and the window.
    static void setLoginPresenter(std::function<void()> presenter);
    static void logout();

    bool toSave() const;
    bool toDelete() const;

    bool isLogin() const { return m_isLogin; }
    void setIsLogin(bool isLogin) { m_isLogin = isLogin; }

private:
    bool m_isLogin = false;
};
