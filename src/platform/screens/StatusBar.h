#pragma once

// The phone's status bar. There is none to draw here; screens set and read its state.
class StatusBar {
public:
    enum class Style { Default, LightContent }; // dark content, light content
    enum class Animation { None, Fade, Slide };

    static StatusBar& shared();

    void setStyle(Style style, bool animated);
    void setHidden(bool hidden, Animation animation);

    Style style() const { return m_style; }
    bool isHidden() const { return m_hidden; }
    // How the last change of visibility was shown.
    Animation lastAnimation() const { return m_animation; }

private:
    Style m_style = Style::Default;
    bool m_hidden = false;
    Animation m_animation = Animation::None;
};
