#pragma once

class QWidget;

// Integer tags on views, as the phone toolkit has them.
namespace Tags {
void setTag(QWidget* view, int tag);
int tag(const QWidget* view); // 0 when unset
bool hasTag(const QWidget* view);
// The view itself or its first descendant with the tag, depth first in subview order.
QWidget* viewWithTag(QWidget* root, int tag);
} // namespace Tags
