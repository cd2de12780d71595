#include "platform/views/ImagePicker.h"

#include "platform/services/Dispatch.h"

#include <QFileDialog>
#include <QImageReader>
#include <QPointer>
#include <QStandardPaths>

namespace {
ImagePicker::Script& script() {
    static ImagePicker::Script s;
    return s;
}

QString imageFilter() {
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    return QStringLiteral("Images (%1)").arg(patterns.join(QLatin1Char(' ')));
}
} // namespace

namespace ImagePicker {

bool isSourceTypeAvailable(SourceType source) {
    return source == SourceType::PhotoLibrary;
}

void setScript(Script s) {
    script() = std::move(s);
}

void present(QWidget* host, SourceType source, QObject* context, Done done) {
    QPointer<QObject> guard(context);
    const bool hasContext = context != nullptr;
    // Always after the caller has returned, and only while the context lives.
    auto finish = [guard, hasContext, done](const std::optional<QImage>& image) {
        Dispatch::main([guard, hasContext, done, image] {
            if ((hasContext && !guard) || !done)
                return;
            done(image);
        });
    };
    if (script()) {
        script()(source, finish);
        return;
    }
    if (!isSourceTypeAvailable(source) || !host) {
        finish(std::nullopt);
        return;
    }
    // The dialog is drawn inside the window, over everything, as the phone's picker covers it.
    QWidget* window = host->window();
    auto* dialog = new QFileDialog(
        window, QStringLiteral("相册"),
        QStandardPaths::writableLocation(QStandardPaths::PicturesLocation), imageFilter());
    dialog->setObjectName(QStringLiteral("imagePicker"));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setWindowFlags(Qt::Widget);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setGeometry(window->rect());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto answered = std::make_shared<bool>(false);
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog,
                     [finish, answered](const QString& file) {
                         *answered = true;
                         QImageReader reader(file);
                         reader.setAutoTransform(true);
                         const QImage image = reader.read();
                         finish(image.isNull() ? std::nullopt : std::optional<QImage>(image));
                     });
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, finish, answered] {
        if (!*answered)
            finish(std::nullopt);
        dialog->close();
    });
    dialog->show();
    dialog->raise();
}

} // namespace ImagePicker
