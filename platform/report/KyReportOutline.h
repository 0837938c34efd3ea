#pragma once
// The outline beside a report's preview: one entry a group header of the
// prepared report, in report order. Choosing an entry (a click, or Enter on
// it) asks for the page the group starts on. The entries are read from the
// report, never copied. GUI thread only.
#include <QTreeView>

#include "kycore/KyString.h"

class KyReport;

class KyReportOutline : public QTreeView {
    Q_OBJECT
public:
    explicit KyReportOutline(QWidget* parent = nullptr);

    // The report shown (not owned; null: none); call reportChanged after
    // preparing it again.
    void reportSet(KyReport* report);
    void reportChanged();

    int entryCountGet() const;
    KyString entryTextGet(int row) const;
    int entryPageGet(int row) const;

signals:
    // The 0-based page of the chosen entry.
    void pageChosen(int page);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    class Model;
    class Delegate;
    void entryChoose(const QModelIndex& index);

    Model* model_;
};
