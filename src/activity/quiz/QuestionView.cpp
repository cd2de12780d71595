/*
 * Lays out one quiz question: a wrapping title label and four SelectedButton rows, each carrying a
 * word-wrapping label for its option text. initUI builds them at fixed heights from the parent's
 * width. updateTheinfo fills them from a question map, measures every text, stacks the rows and
 * resizes the view to fit. A tap on a row goes through selectedButton, which moves the single pick
 * to that row and passes the row's tag (0 to 3) to the block set by theNumberOfBlock.
 */
#include "activity/quiz/QuestionView.h"

#include "activity/quiz/SelectedButton.h"
#include "core/net/Reply.h"
#include "platform/services/Log.h"
#include "platform/views/Fonts.h"
#include "platform/views/Tags.h"
#include "platform/views/WrappingLabel.h"

#include <QLabel>
#include <cmath>

QuestionView::QuestionView(QWidget* parent) : QWidget(parent) {
    initUI();
}

void QuestionView::initUI() {
    // Without a parent the width falls back to 320. The rows keep this width until updateTheinfo
    // lays them out again with the view's own width.
    const int w = parentWidget() ? parentWidget()->width() : 320;
    m_titleName = new WrappingLabel(this);
    m_titleName->setObjectName(QStringLiteral("questionTitle"));
    m_titleName->setGeometry(0, 0, w, kTitleHeight);
    m_titleName->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_titleName->setFont(Fonts::system(12));
    static const char* const letters[] = {"A:", "B:", "C:", "D:"};
    for (int i = 0; i < 4; ++i) {
        auto* row = new SelectedButton(this);
        row->setObjectName(QStringLiteral("option%1").arg(i));
        // Initial rows are 40 tall and start every 50 points below the title.
        row->setGeometry(0, kTitleHeight + 50 * i, w, 40);
        row->setText(QString::fromLatin1(letters[i]));
        row->setFont(Fonts::system(15));
        Tags::setTag(row, i);
        connect(row, &QAbstractButton::clicked, this, [this, row] { selectedButton(row); });
        // Up to the tick; a text longer than a line wraps and its row grows to hold it.
        auto* label = new WrappingLabel(row, WrappingLabel::Breaks::Words);
        // Starts 30 in, past the letter, and stops 35 short of the right edge, where the tick is
        // drawn.
        label->setGeometry(30, 0, w - 65, kOptionTextHeight);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setFont(Fonts::system(12));
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, Qt::black);
        label->setPalette(p);
        // Clicks pass through to the row button, so the whole row can be tapped.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The labels' tags are offset by kOptionLabelTag to keep them apart from the rows' tags 0
        // to 3. updateTheinfo finds labels by these tags and rows by object name.
        Tags::setTag(label, kOptionLabelTag + i);
    }
}

void QuestionView::updateTheinfo(const QVariantMap& question) {
    qCDebug(lcDiag).noquote() << "-----" << Log::masked(question);
    m_titleName->setText(Reply::text(question, QStringLiteral("subject_name")));
    // A question longer than its usual room takes what it needs; the options follow it.
    const int w = width();
    // The title is measured at the view's width with breaks at any character, and it is never
    // given less than kTitleHeight.
    const int title =
        std::max(kTitleHeight,
                 int(std::ceil(WrappingLabel::textHeight(m_titleName->text(), m_titleName->font(),
                                                         w, WrappingLabel::Breaks::AnyCharacter))));
    m_titleName->setGeometry(0, 0, w, title);
    static const char* const keys[] = {"subject_answer_a", "subject_answer_b", "subject_answer_c",
                                       "subject_answer_d"};
    // Each option as tall as its text, 10 points between rows; the usual one-line rows keep
    // their 50-point step.
    int y = title;
    for (int i = 0; i < 4; ++i) {
        auto* row = findChild<QWidget*>(QStringLiteral("option%1").arg(i));
        auto* label = qobject_cast<WrappingLabel*>(Tags::viewWithTag(this, kOptionLabelTag + i));
        // A missing row or label is skipped, and y does not advance for it.
        if (!row || !label)
            continue;
        label->setText(Reply::text(question, QString::fromLatin1(keys[i])));
        const qreal lines =
            WrappingLabel::textHeight(label->text(), label->font(), label->contentsRect().width(),
                                      WrappingLabel::Breaks::Words);
        // For example, a text measured at 30 keeps 35. One measured at 50.2 rounds up to 51 and
        // adds 16, giving 67, so the row is 72 tall and the next row starts 82 further down.
        const int textHeight =
            lines <= kOptionTextHeight ? kOptionTextHeight : int(std::ceil(lines)) + 16;
        label->resize(label->width(), textHeight);
        row->setGeometry(0, y, w, textHeight + 5);
        y += textHeight + 5 + 10;
    }
    // The view's height is the y after the last row plus kRowsFoot.
    resize(w, y + kRowsFoot);
}

void QuestionView::clearSelection() {
    if (m_btnSelected)
        m_btnSelected->setSelected(false);
}

void QuestionView::selectedButton(SelectedButton* sender) {
    // Only the previous pick is cleared. Because m_btnSelected is a QPointer, a deleted row reads
    // as null and the clear is skipped.
    clearSelection();
    sender->setSelected(true);
    m_btnSelected = sender;
    // The block receives the row's tag, from 0 for A to 3 for D. Without a block only the visible
    // pick changes.
    if (m_block)
        m_block(Tags::tag(sender));
}
