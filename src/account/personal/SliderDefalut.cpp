/*
 * Returns the single process-wide instance, created on first use.
 */
#include "account/personal/SliderDefalut.h"

SliderDefalut& SliderDefalut::defalultSliderValue() {
    static SliderDefalut instance;
    return instance;
}
