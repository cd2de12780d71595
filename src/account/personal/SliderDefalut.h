#pragma once

#include <atomic>

// The offline download's current fraction, shared by every personal centre: 0 when no download
// runs. Written by the download thread, read on the main thread.
class SliderDefalut {
public:
    static SliderDefalut& defalultSliderValue();

    float value() const { return m_value.load(); }
    void setValue(float value) { m_value.store(value); }

private:
    SliderDefalut() = default;
    std::atomic<float> m_value{0};
};
