/*
 * Only the constructor, which passes the parent to QWidget.
 */
#include "core/ui/QXBaseView.h"

QXBaseView::QXBaseView(QWidget* parent) : QWidget(parent) {}
