#pragma once
// A header button with a text that shows or hides a content area of a given
// height below it. The expander's own height follows: the header alone when
// collapsed, header and content when expanded. GUI thread only.
#include <QWidget>

#include "kycore/KyString.h"

class QToolButton;

class KyExpander : public QWidget {
    Q_OBJECT
public:
    explicit KyExpander(QWidget* parent = nullptr);

    void textSet(const KyString& text);
    KyString textGet() const;
    void expandedSet(bool expanded);
    bool isExpanded() const { return expanded_; }
    // The content's height while expanded.
    void contentSizeSet(int height);
    int contentSizeGet() const { return contentSize_; }
    // The widget to put the content in.
    QWidget* contentGet() const { return content_; }
    // The header's height: the expander's height when collapsed.
    int headerHeightGet() const;
    QToolButton* buttonGet() const { return btn_; }

signals:
    void expandedChanged(bool expanded);

private:
    void heightUpdate();

    QToolButton* btn_;
    QWidget* content_;
    bool expanded_ = false;
    int contentSize_ = 25;
};
