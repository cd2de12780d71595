#pragma once

#include "activity/ActivityCenterRootViewController.h"
#include "activity/ActivityDraw.h"

#include <QPixmap>
#include <QPointer>
#include <functional>

#include "activity/draw/ShowUIVIEW.h"
#include "activity/draw/VTScratchCardView.h"
#include "platform/WebView.h"
#include "platform/views/Button.h"
#include "platform/views/ImageView.h"
#include "platform/views/RotatingImageView.h"
#include <QLabel>

// The lucky draw after a passed quiz, as a spinning wheel or as a scratch card; the prize
// comes from the server, and once drawn the activity may be shared.
class SweepstakesViewController : public ActivityCenterRootViewController {
    Q_OBJECT
public:
    static constexpr int kBeginTag = -1;
    static constexpr int kShareTag = -2;
    static constexpr double kSpinRadians = 225.66371f;
    static constexpr int kSpinMs = 2500;

    explicit SweepstakesViewController(QWidget* parent = nullptr);
    ~SweepstakesViewController() override;

    // Set by the result screen before the push: the form to build, and the activity's values
    // (its name, draw kind, picture address and share flag; the wheel picture or the prize
    // description for the form that shows it).
    std::function<void()> turntableBlock;
    ActivityDraw draw;

    QPointer<VTScratchCardView> scratchCardView;

    void theTurntableSweepstakes(const QString& title);
    void theHangAwardSweepstakes(const QString& title);
    void requestInfo();
    void btnclick(int tag);
    void leftNavItemClick() override;
    void touchesEnded(QPoint pos) override;

    qint64 count() const { return m_count; }
    bool isAllowToshare() const { return m_isAllowToshare; }
    QString msg() const { return m_msg; }
    QString data() const { return m_data; }
    QPixmap prizeImage() const { return m_prizeImage; }
    ShowUIVIEW* showview() const { return m_showview; }

protected:
    void viewDidLoad() override;

private:
    Button* makeShareButton(double y);
    void transf();
    void animationDidStop(bool finished);
    void showResult();
    void drawEnded();
    void drawReplied(const QVariant& reply);
    void removeAction();
    static QImage imageWithUIView(QWidget* view);
    // Places the scratch card, grown by grown points, and what lies below it.
    void layOutCard(int grown);
    // The result text drawn on the card, the card grown to hold it.
    void showPrizeText(const QString& text);

    static constexpr QRect kCardFrame{88, 191, 218, 32};
    static constexpr QSize kPrizeLabelSize{200, 32};

    qint64 m_count = 1;
    bool m_isAllowToshare = false;
    // A draw request is on its way; a spin's result waits to be shown.
    bool m_drawing = false;
    bool m_resultPending = false;
    QString m_msg;
    QString m_data;
    QPointer<RotatingImageView> m_imageview;
    QPointer<Button> m_beginBtn;
    QPointer<QLabel> m_prizeLabel;
    QPixmap m_prizeImage;
    QPointer<ShowUIVIEW> m_showview;
    QPointer<QLabel> m_noWebLabel;
    QPointer<WebView> m_web;
    QPointer<ImageView> m_cardBackground;
    QPointer<ImageView> m_slot;
    QPointer<Button> m_shareButton;
    QPointer<QLabel> m_note;
};
