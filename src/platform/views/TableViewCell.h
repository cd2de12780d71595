#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

// One row of a TableView. Subclasses add their views to contentView() (or to the cell itself)
// and reset per-row state in prepareForReuse(). The table owns its cells.
class TableViewCell : public QWidget {
    Q_OBJECT
public:
    enum class SelectionStyle { None = 0, Blue = 1, Gray = 2, Default = 3 };

    explicit TableViewCell(const QString& reuseIdentifier = QString(), QWidget* parent = nullptr);

    QString reuseIdentifier() const { return m_reuseIdentifier; }
    QWidget* contentView() const { return m_contentView; }

    SelectionStyle selectionStyle() const { return m_selectionStyle; }
    void setSelectionStyle(SelectionStyle style);
    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected, bool animated = false);

    void setBackgroundColor(const QColor& color);

    // Called when the table hands the cell out again from its reuse queue.
    virtual void prepareForReuse() {}

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class TableView;
    void setSeparator(bool visible, const QColor& color, int inset);

    QString m_reuseIdentifier;
    QWidget* m_contentView;
    SelectionStyle m_selectionStyle = SelectionStyle::Default;
    bool m_selected = false;
    bool m_separatorVisible = false;
    QColor m_separatorColor;
    int m_separatorInset = 0;
};
