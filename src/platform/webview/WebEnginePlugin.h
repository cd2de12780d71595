/*
 * Qt plugin factory that makes web views on Qt WebEngine, configuring the engine once at first
 * create().
 */
#pragma once

#include "platform/WebViewEngine.h"

#include <QObject>

class WebEnginePlugin : public QObject, public WebViewEngineFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID WebViewEngineFactory_iid)
    Q_INTERFACES(WebViewEngineFactory)
public:
    WebViewEngine* create(QWidget* parent) override;
};
