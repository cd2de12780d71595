#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <functional>

#include "platform/views/ActivityIndicatorView.h"
#include "platform/views/WrappingLabel.h"

class AlertView;
class ActionSheet;
class Button;
class ImageView;
class QLabel;
class QLineEdit;
class QObject;

// Builders of configured views in one call. None of them adds the view anywhere (except the
// alert, which shows itself).
namespace UIFactory {
// alignment: 0 left, 1 centred, anything else right. A platform Label: plain text, and one line
// ends with "…" when too wide. A frame lower than a line of textFont grows about its centre to
// hold one (Fonts::lineFrame).
QLabel* createLabelWithFrame(const QRectF& frame, const QString& text, const QColor& textColor,
                             const QFont& textFont, int textAlignment);
ActivityIndicatorView* createActivityIndicatorViewWithCenter(const QPointF& center,
                                                             ActivityIndicatorView::Style style);
// The named picture becomes the background only when the name is not empty.
Button* createButtonWithFrame(const QRectF& frame, const QString& title, const QString& bgImageName,
                              QObject* target, std::function<void()> action);
AlertView* createAlertViewWithTitle(const QString& title, const QString& message);
ImageView* createImageViewWithFrame(const QRectF& frame, const QString& imageName);
// Cancel "取消" and the other buttons in order, the list ending at the first empty title.
// Not shown: the caller presents it over the window with present().
ActionSheet* createActionSheetWithTitle(const QString& title,
                                        std::function<void(int buttonIndex)> handler,
                                        const QString& otherButton1, const QString& otherButton2);
enum class BorderStyle { None, Line, Bezel, RoundedRect };
// A rounded-rectangle field is white with black text; setTextFieldColors changes that.
QLineEdit* createTextFieldWithFrame(const QRectF& frame, BorderStyle borderStyle,
                                    const QString& placeHolder, bool secureEntry);
// The background and text colours of a field made with borderStyle. The style sheet that draws
// a border would paint over the palette, so it carries the colours itself.
void setTextFieldColors(QLineEdit* field, BorderStyle borderStyle, const QColor& background,
                        const QColor& text);
// A label of any number of lines from its top-left, drawn as plain text and broken into lines as
// its measure breaks them (heightForString's any-character breaks unless told otherwise), so
// that a frame of the measured height shows the last line.
WrappingLabel*
createWrappingLabelWithFrame(const QRectF& frame, const QString& text, const QColor& textColor,
                             const QFont& textFont,
                             WrappingLabel::Breaks breaks = WrappingLabel::Breaks::AnyCharacter);
} // namespace UIFactory
