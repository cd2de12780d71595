#pragma once

#include "platform/views/TableViewCell.h"

#include <QPointer>

class ImageView;
class NewsModel;
class QLabel;

// One news row: the title, the comment and click counts, and a thumbnail beside the title or a
// wide picture under it. Lays itself out to the height of the base screen's news-row rule.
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

    static QColor darkGray();
    static QColor lightGray();

private:
    void initView();

    QLabel* m_titleLabel = nullptr;
    QLabel* m_infoLabel = nullptr;
    ImageView* m_singleImageView = nullptr;
    QString m_newsid;
};
