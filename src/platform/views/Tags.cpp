/*
 * Keeps a view's integer tag as a dynamic Qt property and reads it back; viewWithTag searches a
 * widget tree for it.
 */
#include "platform/views/Tags.h"

#include <QVariant>
#include <QWidget>

namespace {
constexpr const char* kTag = "lf_tag";
}

namespace Tags {
void setTag(QWidget* view, int tag) {
    if (view)
        view->setProperty(kTag, tag);
}

int tag(const QWidget* view) {
    // An unset property reads as 0, so tag 0 also matches untagged views.
    return view ? view->property(kTag).toInt() : 0;
}

bool hasTag(const QWidget* view) {
    return view && view->property(kTag).isValid();
}

QWidget* viewWithTag(QWidget* root, int tag) {
    if (!root)
        return nullptr;
    if (Tags::tag(root) == tag)
        return root;
    // Non-widget children are skipped; their subtrees are never searched.
    for (QObject* child : root->children()) {
        if (auto* w = qobject_cast<QWidget*>(child)) {
            if (QWidget* found = viewWithTag(w, tag))
                return found;
        }
    }
    return nullptr;
}
} // namespace Tags
