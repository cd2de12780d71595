#pragma once

#include <QLabel>

// Shows a picture stretched to its frame, as the phone's image view does by default.
class ImageView : public QLabel {
    Q_OBJECT
public:
    explicit ImageView(QWidget* parent = nullptr);
};
