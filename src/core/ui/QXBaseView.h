#pragma once

#include <QWidget>

// A plain view for the screen kit's own views to derive from.
// No view derives from it yet.
class QXBaseView : public QWidget {
    Q_OBJECT
public:
    explicit QXBaseView(QWidget* parent = nullptr);
};
