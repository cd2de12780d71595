#pragma once

#include "news/home/carousel/CycleScrollView.h"
#include "platform/views/PageControl.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <functional>

class QLabel;
class TableView;
class ViewController;

// The recommended table's header: the advert carousel asked of the server on every load of the
// recommended list, its pages with captions and dots, and the tap that opens a picture's news
// item in the detail screen.
class CarouselHeader : public QObject {
    Q_OBJECT
public:
    // tables gives the tables that carry the header (the recommended one).
    CarouselHeader(ViewController* screen, std::function<QList<TableView*>()> tables);
    ~CarouselHeader() override;

    void getISHAveImage();
    // A carousel reply of the request numbered serial; an earlier request's reply does nothing.
    void carouselReply(const QVariant& reply, int serial);
    // Tap on picture k, with the news ids of the reply that made the pages.
    void tapAction(int k, const QStringList& newsIds);
    void detailReply(const QVariant& reply);
    // The captions take the colour of the day or the night setting now in force.
    void changeNightMode();

    QWidget* headView() const { return m_headView; }
    CycleScrollView* cycView() const { return m_cycView; }
    PageControl* page() const { return m_page; }
    QList<QWidget*> imageViewArray() const;
    const QStringList& cycImageArray() const { return m_cycImageArray; }
    const QStringList& cycTitleArray() const { return m_cycTitleArray; }

private:
    QWidget* makePage(int k);
    static void colourCaption(QLabel* caption);
    void setHeader(QWidget* view);
    // The pictures are some table's header now.
    bool isShown() const;

    QPointer<ViewController> m_screen;
    std::function<QList<TableView*>()> m_tables;
    int m_serial = 0;
    bool m_detailPending = false;
    QList<QPointer<QWidget>> m_imageViewArray;
    QStringList m_cycImageArray;
    QStringList m_cycTitleArray;
    QPointer<QWidget> m_headView;
    QPointer<CycleScrollView> m_cycView;
    QPointer<PageControl> m_page;
};
