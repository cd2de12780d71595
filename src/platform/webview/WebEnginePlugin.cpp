#include "WebEnginePlugin.h"

#include "WebEngineBackend.h"

WebViewEngine* WebEnginePlugin::create(QWidget* parent) {
    return new WebEngineBackend(parent);
}
