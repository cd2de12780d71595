#pragma once

#include "platform/views/TableViewCell.h"

#include <QList>
#include <QPointer>

class ImageView;
class NewsModel;
class QLabel;

// One news row: the title, the comment and click counts, and a thumbnail beside the title or a
// wide picture under it. Its height comes from the same measures as its layout, so the two cannot
// drift apart.
class MainCell : public TableViewCell {
    Q_OBJECT
public:
    explicit MainCell(const QString& reuseIdentifier, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return m_titleLabel; }
    QLabel* infoLabel() const { return m_infoLabel; }
    ImageView* singleImageView() const { return m_singleImageView; }
    // The news id of the record shown last.
    const QString& newsid() const { return m_newsid; }

    // Configures the cell (new or reused) for a record; height is not used by the layout.
    void initWithData(const NewsModel& model, bool isNight, double height);

    static float heightForString(const QString& text, float fontSize, float width);

    // The height of the row a record is shown in, on the current screen's width.
    static double rowHeight(const NewsModel& model);
    // The height a table of such rows needs, never more than usableHeight.
    static double tableHeight(const QList<NewsModel>& models, double usableHeight);

    static QColor darkGray();
    // A title's colour: read rows are greyed, by day and by night.
    static QColor titleColor(bool isNight, bool read);
    // The counts line's colour.
    static QColor infoColor(bool isNight);

private:
    void initView();

    QLabel* m_titleLabel = nullptr;
    QLabel* m_infoLabel = nullptr;
    ImageView* m_singleImageView = nullptr;
    QString m_newsid;
};
