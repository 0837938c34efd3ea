#pragma once
// Keeps a labelled value's reading whole in a narrow cell. The parts beside
// the value (its label, its unit) keep their design widths while the value
// fits; else they give up room, in order, down to what their own texts
// need; what the value still lacks, it makes up by being drawn smaller
// (KyFitLabel). Refits as the row is resized and its texts change.
// GUI thread only.
#include <QObject>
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
    // The width the part's texts need, with the box's own margins.
    static int neededGet(const Part& part);

    QWidget* row_;
    KyFitLabel* value_;
    std::vector<Part> parts_;
};
