#pragma once

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class Button;
class TableView;
class TableViewDataSource;
class TableViewDelegate;

// The detail page's footer ("footView") below the body: the bar with counts, like, favourite
// and share; the short comment table; the comment box. It builds and lays out its views; the
// screen fills the table and answers the buttons.
class DetailFooter : public QWidget {
    Q_OBJECT
public:
    struct Setup {
        double width = 0;
        bool night = false;
        QString counts;      // "评论数:N  点击量:M"
        QString goodNum;     // the like count
        bool saved = false;  // the favourite mark
        bool shared = false; // the share button shows
        QString placeholder; // the comment box's text before typing
        std::function<void()> onZan, onSave, onShare, onSubmit;
        // The comment table's; set as soon as the table exists.
        TableViewDataSource* dataSource = nullptr;
        TableViewDelegate* delegate = nullptr;
    };

    explicit DetailFooter(const Setup& setup);

    // What the bar shows: the like count, the favourite mark, the counts text.
    void setLikes(const QString& goodNum);
    void setSaved(bool saved);
    void setCounts(const QString& counts);
    // The up-vote count a comment row shows (nothing for a row without a cell).
    void setCommentLikes(int row, const QString& count);

    QWidget* head() const { return m_head; }
    QLabel* newsInfo() const { return m_newsInfo; }
    TableView* table() const { return m_table; }
    QWidget* box() const { return m_box; }
    QPlainTextEdit* textView() const { return m_text; }

private:
    // Places the counts at the bar's right, as wide as they need, and the buttons left of them.
    void layOutBar();

    QPointer<QWidget> m_head;
    QPointer<QLabel> m_newsInfo;
    QPointer<QLabel> m_zanLabel;
    QPointer<Button> m_zan;
    QPointer<Button> m_save;
    QPointer<QLabel> m_saveCaption;
    QPointer<Button> m_share;
    QPointer<TableView> m_table;
    QPointer<QWidget> m_box;
    QPointer<QPlainTextEdit> m_text;
};
