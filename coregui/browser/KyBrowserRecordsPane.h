#pragma once
// The data browser's records: the "Data view" box with the tags of the selected
// session and record, the command bar (edit the record's tags, delete the selected
// records) and the grouped grid, beside the chart in a splitter, or the no-data text
// while there is no record to show; the view layouts (grid, chart, both) that
// share the splitter; the grid's sizes, its empty columns and header texts; and the
// record commands: deleting, editing tags, exporting to Excel (.xlsx).
// GUI thread only.
#include <QObject>
#include <cstdint>
#include <functional>
#include <set>

#include "kycore/KyString.h"
#include "kycore/KyVariant.h"

class KyAction;
class KyActionList;
class KyBrowserChart;
class KyGroupedGrid;
class KyYieldingScrollArea;
class QEvent;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QSplitter;
class QTimer;
class QToolButton;
class QWidget;
class TDlgBase;
class TDmPersistentData;
class TFmeTagsView;
class TFrame;
class TSaveDialog;

class KyBrowserRecordsPane : public QObject {
    Q_OBJECT
public:
    // View layouts.
    enum Layout : unsigned { layoutGrid = 0, layoutChart = 1, layoutGridAndChart = 2 };

    // The actions go into acts; the widgets, prompts and dialogs belong to page.
    KyBrowserRecordsPane(TFrame* page, KyActionList* acts, TDmPersistentData* data);

    // The chart's side of the splitter (the chart fills it).
    void chartAdd(QWidget* layChart, const KyBrowserChart* chart);
    // Called when the views go and the no-data text comes (the settings are saved then).
    void viewsHidingHandlerSet(std::function<void()> handler) { viewsHiding_ = std::move(handler); }
    // The data type whose tags a record's tag editor offers.
    void tagsTypeGetSet(std::function<KyString()> getter) { tagsTypeGet_ = std::move(getter); }

    // ---- views ----
    void dataViewsShow(bool shown);
    void dataViewLayoutSet(unsigned layout);
    unsigned dataViewLayoutGet() const { return viewLayout_; }
    bool dataShownGet() const { return dataShown_; }
    void dataViewsUpdate();
    // The chart as wide as given (0: half the box) once both sides of the splitter first show
    // with their real geometry, and as the box changes: never narrower than its two time
    // labels need, and wider where the grid's columns leave room empty.
    void chartWidthSet(int chartWidth);
    // The chart's width asked for (stored, or dragged by the user), not the room it took;
    // 0 for half the box.
    int chartWidthGet() const;

    // ---- the grid ----
    void gridClear();
    void gridPrepare();
    void gridFill();
    void gridEmptyColsRemove();
    void gridHeaderTranslate();
    void gridLayoutAuto();
    // The grid's layout is fitted once the filling is over.
    void gridLayoutAutoLater();
    // Columns between W / 1.5 (the first shown column twice that) and 2.5 W; the header
    // row between H and 3 H (default width W, height H).
    int gridColumnWidthMinGet(int column) const;
    int gridColumnWidthMaxGet() const;
    int gridRowHeightMinGet() const;
    int gridRowHeightMaxGet() const;
    void gridData_ColumnSize(int column, int width);
    void gridData_SelectCell(int64_t id);
    void gridData_KeyDown(QKeyEvent* event);

    // ---- commands ----
    // Asks whether to delete the selected records (nothing without a selection).
    void deletePromptOpen();
    void onDeleteDataPromptClose(TDlgBase* dlg, int result, const KyVariant& payload);
    void recsDeletionTextUpdate();
    // Edits the selected record's tags in the node-data save dialog.
    void dataTagsEdit();
    void onDataTagEditorClose(TDlgBase* dlg, int result, const KyVariant& payload);
    void dataExportExcel();
    KyString exportFolderGet() const { return exportFolder_; }
    KyString exportFileGet() const { return exportFile_; }

    void textsTranslate();
    // The no-data text says why nothing shows: the selection is incomplete, the active
    // filters hide every record, or none is stored.
    void noDataTextUpdate();

    KyAction* actGridAutoSize_ = nullptr;
    KyAction* actDataExportExcel_ = nullptr;
    KyAction* actEditDataDelete_ = nullptr;
    KyAction* actEditDataTagsEdit_ = nullptr;
    QTimer* tmrGridResize_ = nullptr;
    QGroupBox* gbxData_ = nullptr;
    QSplitter* splitV_ = nullptr;
    QWidget* layData_ = nullptr;
    QWidget* layChart_ = nullptr;
    TFmeTagsView* tagsSession_ = nullptr;
    TFmeTagsView* tagsData_ = nullptr;
    KyGroupedGrid* gridData_ = nullptr;
    KyYieldingScrollArea* layGridTop_ = nullptr;  // the tag sections
    QWidget* layGrigHdr_ = nullptr;
    QToolButton* btnDataTagsEdit_ = nullptr;
    QToolButton* btnDataDelete_ = nullptr;
    QLabel* txtNoData_ = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void actionsCreate();
    void boxCreate();
    void gridCreate();
    QWidget* gridTopCreate();
    // The tag sections' least height: down to the first line of tags of the first open one.
    int gridTopHeightLeastGet(int spacing) const;
    QWidget* gridHeaderCreate(QWidget* parent);
    void gridHeaderHeightFit();
    void emptyColumnsCollect();
    void chartWidthApply();
    // The grid's columns with its frame and scroll bar: a wider grid leaves room empty.
    int gridWidthNeededGet() const;

    // The least width the grid keeps beside the chart.
    static constexpr int kGridRoom = 300;
    // The record rows the grid keeps room for, under its header and a group row.
    static constexpr int kRecordRowsShown = 3;

    TFrame* page_;
    KyActionList* acts_;
    TDmPersistentData* data_;
    std::function<void()> viewsHiding_;
    std::function<KyString()> tagsTypeGet_;
    std::set<KyString> emptyColumns_;
    bool columnSizing_ = false;
    bool dataShown_ = false;
    const KyBrowserChart* chart_ = nullptr;
    // The chart's width asked for (stored, or dragged by the user; 0: half the box) and
    // whether the splitter had its real geometry.
    int chartWidthWanted_ = 0;
    bool splitSized_ = false;
    bool gridFitted_ = false;  // the columns fitted since the last fill
    unsigned viewLayout_ = layoutGridAndChart;
    KyString exportFolder_;
    KyString exportFile_;
    TSaveDialog* dlgSave_ = nullptr;
};
