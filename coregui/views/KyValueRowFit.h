#pragma once
// Keeps a labelled value's reading whole in a narrow cell. The parts beside
// the value (its label, its unit) keep their design widths while the value
// fits; else they give up room, in order, down to what their own texts
// need; what the value still lacks, it makes up by being drawn smaller
// (KyFitLabel). Refits as the row is resized and its texts change.
// GUI thread only.
#include <QFont>
#include <QMargins>
#include <QObject>
#include <QString>
#include <unordered_map>
#include <vector>

class KyFitLabel;
class QLabel;
class QWidget;

class KyValueRowFit : public QObject {
    Q_OBJECT
public:
    // A part beside the value: the box laid out in the row, its width while
    // there is room, and the texts it shows.
    struct Part {
        QWidget* box;
        int designWidth;
        std::vector<QLabel*> texts;
    };
    // Owned by row, whose layout holds the value and the parts' boxes.
    KyValueRowFit(QWidget* row, KyFitLabel* value, std::vector<Part> parts);

    void fit();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // The width a text needs (KyFitLabel::textWidthOf) and what it depends on.
    struct TextWidth {
        QString text;
        QFont font;
        Qt::TextFormat format = Qt::AutoText;
        QMargins margins;
        int margin = 0;
        int indent = 0;
        int width = -1;
    };
    // The width the part's texts need, with the box's own margins.
    int neededGet(const Part& part);
    // textWidthOf of a part's text, measured again only when the text or its
    // look changed: a refit comes with every new reading of the value.
    int textWidthGet(const QLabel* text);

    QWidget* row_;
    KyFitLabel* value_;
    std::vector<Part> parts_;
    std::unordered_map<const QLabel*, TextWidth> widths_;
};
