#include "app/Application.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    // The web view's engine, loaded with the first page, draws through a graphics context it
    // shares with the windows; that context is made with the application object when asked for
    // before it.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    return runApplication(argc, argv);
}
