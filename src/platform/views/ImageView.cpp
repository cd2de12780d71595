#include "platform/views/ImageView.h"

ImageView::ImageView(QWidget* parent) : QLabel(parent) {
    setScaledContents(true);
}
