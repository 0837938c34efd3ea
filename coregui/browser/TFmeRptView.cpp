/*
 * Implements the report page of the data browser. A subscriber on the data-browser event category
 * turns a report request into reportTableShow, which checks the data table against the core,
 * stores the data table, session id and appliance id, and loads the template. It turns a prepare
 * request into reportPrepare, which binds the core's connection and fills the preview and the
 * outline. While it runs, the report calls back into the view for the served values, the i18nGet
 * function, column descriptions read from colinfos2dtable and progress. Toolbar actions print,
 * export through a process-wide or per-view file asker, zoom, and post the close event; a language
 * change prepares a visible prepared report again.
 */
#include "coregui/browser/TFmeRptView.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/app/TDmCore.h"
#include "core/events/TrovikEvents.h"
#include "coregui/common/KyFrameI18n.h"
#include "coregui/shell/TDmCoreGui.h"
#include "db/TFDConnection.h"
#include "db/TFDQuery.h"
#include "db/TField.h"
#include "kycore/KyEventDispatcher.h"
#include "kycore/KyEventSubscriber.h"
#include "kycore/KyException.h"
#include "kycore/KyLog.h"
#include "kycore/KyStringI18n.h"
#include "kycore_gui/KyAction.h"
#include "kycore_gui/KyActionList.h"
#include "kycore_gui/KyControl.h"
#include "kycore_gui/KyUtilities.h"
#include "kycore_gui/KyI18nTreeTranslator.h"
#include "report/KyReportExportCsv.h"
#include "report/KyReportExportHtml.h"
#include "report/KyReportExportPdf.h"
#include "report/KyReportExportXlsx.h"
#include "report/KyReportOutline.h"
#include "report/KyReportPreview.h"
#include "widgets/TSaveDialog.h"

using TrovikEvents::PersistentDataBrowser;

namespace {

// Handed to the report as its creator in the constructor.
constexpr const char* kAppTitle = "trovik";
// The column descriptions of one data table: name, translatable full name, unit text from
// units2dtypes, and both formats. The LEFT JOIN to units keeps a column that has no matching unit
// row. columnsDescribe binds :dtable to dtable_.
constexpr const char* kColInfosSql =
    "SELECT [ci].[col_name] AS [name], [ci].[col_full_name] AS [full_name], [u].[unit] AS [unit], "
    "[ci].[col_fmt] AS [fmt], [ci].[col_fmtalt] AS [fmtalt] FROM [colinfos2dtable] AS [ci] "
    "LEFT JOIN [dtables] AS [dt] ON [ci].[dtable_id]=[dt].[id] LEFT JOIN [units2dtypes] AS [u] "
    "ON [ci].[col_unit_id]=[u].[id] WHERE [dt].[name]=:dtable";

// A function-local static shared by every view in the process, built on first call. Empty means no
// override, so reportsFolderGet falls back to the core's folder.
KyString& reportsFolderOverridden() {
    static KyString folder;
    return folder;
}

// The process-wide asker stored by saveFileAskSet; while it is empty, exportAsk uses each view's
// own dialog asker instead.
TFmeRptView::SaveFileAsk& saveFileAsk() {
    static TFmeRptView::SaveFileAsk ask;
    return ask;
}

// The catch sites of this file log a failure and show it to the user through here, both with the
// same message.
void errorReport(const KyException& e) {
    KyLog::error(e.messageGet());
    KyUtilities::errorShow(e.messageGet());
}

}  // namespace

// Routes the two data-browser requests to the view it was made for. It is owned by the view's
// subscriber_, and the destructor resets it early so that no event reaches a view being torn down.
class TFmeRptView::EventSubscriber : public KyEventSubscriber {
public:
    explicit EventSubscriber(TFmeRptView* view)
        : KyEventSubscriber(PersistentDataBrowser::category, 1000), view_(view) {}

    void notify(KyEventIntf& evt) override {
        if (evt.categoryGet() != PersistentDataBrowser::category) return;
        try {
            switch (evt.idGet()) {
                // Payload items in reportTableShow's order: 0 the data table name, 1 the session
                // id, 2 the appliance id.
                case PersistentDataBrowser::persistentDataBrowserReportRequest: {
                    const KyVariant& p = evt.payloadGet();
                    view_->reportTableShow(p.item(0).asString(), p.item(1).asInt64(),
                                           p.item(2).asString());
                    // Marked handled only after the template loaded; a throw above skips this and
                    // lands in the outer catch.
                    evt.handledSet();
                    break;
                }
                case PersistentDataBrowser::persistentDataBrowserReportPrepare:
                    // Has its own catch, so a prepare error is reported and the switch still ends
                    // normally rather than unwinding to the outer handler.
                    try {
                        view_->reportPrepare();
                    } catch (const KyException& e) {
                        // The page is on show by now: the user sees why it stays empty.
                        errorReport(e);
                    }
                    break;
                // Other ids of the category, including the shown and closed events this view posts
                // itself, pass through untouched.
                default:
                    break;
            }
        } catch (const KyException& e) {
            // The request ends here: no report is announced, and the user
            // learns why nothing happened.
            errorReport(e);
        }
    }

private:
    // Not owned; it stays valid because the view owns this subscriber.
    TFmeRptView* view_;
};

// Replaces the asker for all views; an empty function brings back each view's own dialog, since
// exportAsk tests it for emptiness.
void TFmeRptView::saveFileAskSet(SaveFileAsk ask) {
    saveFileAsk() = std::move(ask);
}

// Example: with no override it returns TDmCore::reportsFolderGet(); after
// reportsFolderOverride("/tmp/r") it returns "/tmp/r", to which reportTableShow appends
// templateFileName.
KyString TFmeRptView::reportsFolderGet() {
    const KyString& f = reportsFolderOverridden();
    return f.isEmpty() ? TDmCore::reportsFolderGet() : f;
}

// An empty folder clears the override.
void TFmeRptView::reportsFolderOverride(const KyString& folder) {
    reportsFolderOverridden() = folder;
}

// The order matters: components exist before actionsCreate puts buttons into tbCmds_ and before
// the callbacks reach progress_, and onI18nStringsUpdate runs last, once every button exists.
TFmeRptView::TFmeRptView(TComponent* owner, QWidget* parent)
    : TFrame(owner, parent), subscriber_(std::make_unique<EventSubscriber>(this)) {
    setObjectName("FmeRptView");
    // Starts hidden; reportTranslate skips its work while the page stays hidden.
    hide();
    componentsCreate();
    actionsCreate();
    reportCallbacksSet();
    rpt_.creatorSet(kAppTitle);
    KyFrameI18n::bind(this, i18nScope_, [this](QObject*) { onI18nStringsUpdate(); });
    // Declares i18nGet to the report scripts; their calls come back through rpt_UserFunction,
    // which answers the method name I18NGET.
    rpt_.functionAdd("function i18nGet(s: String): String", "trovik", "");
    onI18nStringsUpdate();
}

// Teardown order: detach from the translation manager, drop the subscriber so no event arrives,
// then unhook the outline and preview. The member rpt_ is destroyed before the base class deletes
// those child widgets, so they must stop pointing at it first.
TFmeRptView::~TFmeRptView() {
    if (i18nScope_) i18nScope_->managerSet(nullptr, false);
    subscriber_.reset();
    preview_->reportSet(nullptr);
    outline_->reportSet(nullptr);
}

void TFmeRptView::componentsCreate() {
    // Starting size; the splitter sizes below are computed from this width().
    resize(522, 308);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    tbCmds_ = new QToolBar(this);
    tbCmds_->setObjectName("tbCmds_");
    tbCmds_->setFixedHeight(33);
    lay->addWidget(tbCmds_);
    progress_ = new QProgressBar(this);
    progress_->setObjectName("progress_");
    progress_->setFixedHeight(8);
    // An 8-pixel strip with no text, shown only between the report's start and finish progress
    // callbacks.
    progress_->setTextVisible(false);
    progress_->setValue(0);
    progress_->hide();
    lay->addWidget(progress_);
    splPreview_ = new QSplitter(Qt::Horizontal, this);
    splPreview_->setObjectName("splPreview_");
    splPreview_->setChildrenCollapsible(false);
    // Added first, so it is splitter widget 0 for the stretch factors below.
    outline_ = new KyReportOutline(splPreview_);
    outline_->setObjectName("outline_");
    outline_->reportSet(&rpt_);
    preview_ = new KyReportPreview(splPreview_);
    preview_->setObjectName("preview_");
    // The zoom is logical dpi over 72: on a 96-dpi screen it is 96 / 72, about 1.333.
    preview_->zoomSet(preview_->logicalDpiX() / 72.0);
    preview_->reportSet(&rpt_);
    // The outline keeps its width when the page grows; the preview takes the rest.
    splPreview_->setStretchFactor(0, 0);
    splPreview_->setStretchFactor(1, 1);
    // With the 522-pixel starting width this gives 240 to the outline and 282 to the preview.
    splPreview_->setSizes({outlineWidth, width() - outlineWidth});
    connect(outline_, &KyReportOutline::pageChosen, preview_, &KyReportPreview::pageShow);
    lay->addWidget(splPreview_, 1);
}

void TFmeRptView::actionsCreate() {
    acts_ = new KyActionList(this);
    if (DmCoreGui) acts_->imagesSet(DmCoreGui->imgsSmall_);
    // Its reference members let the loop below store each new action and button straight into its
    // member pointer.
    struct Def {
        KyAction*& action;
        QToolButton*& button;
        const char* name;
        const char* text;
        const char* hint;
        const char* image;
    };
    const Def defs[] = {
        {actRptPrint_, btnPrint_, "actRptPrint_", "Print", "Send data report to printer", "print"},
        {actRptExpExcel_, btnExpExcel_, "actRptExpExcel_", "Export MS Excel",
         "Save report data to Miscrosoft Excel file", "expExcel"},
        {actRptExpCsv_, btnExpCsv_, "actRptExpCsv_", "Export CSV",
         "Save report data to comma separated file", "expCsv"},
        {actRptExpPdf_, btnExpPdf_, "actRptExpPdf_", "Export PDF",
         "Save report data to acrobat PDF file", "expPdf"},
        {actRptExpHtml_, btnExpHtml_, "actRptExpHtml_", "Export HTML",
         "Save report data in html file", "expHtml"},
        {actRptFullPage_, btnFullPage_, "actRptFullPage_", "Full page",
         "Zoom to fit entire page in preview window", "fullPage"},
        {actRptPageWidth_, btnPageWidth_, "actRptPageWidth_", "Page width",
         "Zoom to fit page width to preview window", "pageWidth"},
        {actRptClose_, btnClose_, "actRptClose_", "Close", "Close data report preview", "close"},
    };
    // Each row yields an action with translatable text and hint, its image found by name in the
    // small list, and a tool button driven by the action.
    for (const Def& d : defs) {
        d.action = new KyAction(acts_, d.name);
        KyI18nTreeTranslator::textSet(d.action, "text", d.text);
        KyI18nTreeTranslator::textSet(d.action, "hint", d.hint);
        d.action->imageIndexSet(KyUtilities::imageIndexFindByName(acts_->imagesGet(), d.image));
        d.button = new QToolButton(tbCmds_);
        // Example: actRptExpPdf_ becomes btnExpPdf_, matching the member's name.
        d.button->setObjectName(QString(d.name).replace("actRpt", "btn"));
        KyControl::styleLookupSet(d.button, "speedButtonImgOnly");
        d.button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        d.button->setDefaultAction(d.action);
        tbCmds_->addWidget(d.button);
    }
    actRptPrint_->onExecuteSet([this](KyAction*) { printAsk(); });
    // The four export commands share one path: translated filter, default extension and the member
    // function that writes the file, all handed to exportAsk.
    struct Export {
        KyAction* action;
        const char* filter;
        const char* ext;
        void (TFmeRptView::*run)(const KyString&);
    };
    for (const Export& e :
         {Export{actRptExpExcel_, "MS Excel files (*.xlsx)|*.xlsx", "xlsx",
                 &TFmeRptView::exportExcel},
          Export{actRptExpCsv_, "CSV files (*.csv)|*.csv", "csv", &TFmeRptView::exportCsv},
          Export{actRptExpPdf_, "PDF files (*.pdf)|*.pdf", "pdf", &TFmeRptView::exportPdf},
          Export{actRptExpHtml_, "HTML files (*.html)|*.html", "html", &TFmeRptView::exportHtml}})
        e.action->onExecuteSet([this, e](KyAction* a) {
            exportAsk(a, KyStringI18n::translate(e.filter), e.ext, e.run);
        });
    actRptFullPage_->onExecuteSet(
        [this](KyAction*) { preview_->zoomModeSet(KyReportPreview::zoomWholePage); });
    // Disabled while that zoom mode is already active; zoomModeChanged below triggers the recheck.
    actRptFullPage_->onUpdateSet([this](KyAction* a) {
        a->setEnabled(preview_->zoomModeGet() != KyReportPreview::zoomWholePage);
    });
    actRptPageWidth_->onExecuteSet(
        [this](KyAction*) { preview_->zoomModeSet(KyReportPreview::zoomPageWidth); });
    actRptPageWidth_->onUpdateSet([this](KyAction* a) {
        a->setEnabled(preview_->zoomModeGet() != KyReportPreview::zoomPageWidth);
    });
    // Close does no work here itself; it only posts the category's closed event.
    actRptClose_->onExecuteSet([](KyAction*) {
        KyEventDispatcher::eventPost(PersistentDataBrowser::category,
                                     PersistentDataBrowser::persistentDataBrowserReportClosed);
    });
    // Reruns the actions' update handlers so the enabled state of the zoom buttons follows the
    // preview's mode.
    connect(preview_, &KyReportPreview::zoomModeChanged, this, [this] { acts_->update(); });
}

void TFmeRptView::reportCallbacksSet() {
    // The report calls these lambdas while it loads or prepares; capturing this holds because rpt_
    // is a member of the view.
    rpt_.valueGetSet([this](const KyString& name, KyVariant& v) { return rpt_GetValue(name, v); });
    rpt_.userFunctionSet([this](const KyString& method, const std::vector<KyVariant>& params) {
        return rpt_UserFunction(method, params);
    });
    rpt_.columnsDescribeSet([this] { return columnsDescribe(); });
    // The bar is painted at once: the work runs on this thread.
    rpt_.progressSet(
        [this](int max) {
            // Start callback: range 0 to max, shown at zero.
            progress_->setRange(0, max);
            progress_->setValue(0);
            progress_->show();
            progress_->repaint();
        },
        [this](int value) {
            progress_->setValue(value);
            progress_->repaint();
        },
        [this](int value) {
            // Finish callback: sets the last value and hides the bar again.
            progress_->setValue(value);
            progress_->hide();
        });
}

// Answers the template's named values; returning false leaves an unknown name to the report.
// Example: "sessionId" with sessionId_ 42 yields 42 as a long long variant. "connParams" is the
// connection's parameters one per line, or empty without a core or connection.
bool TFmeRptView::rpt_GetValue(const KyString& name, KyVariant& value) const {
    if (name == "connParams") {
        value = DmCore && DmCore->conn_ ? DmCore->conn_->Params().join("\n") : KyString();
        return true;
    }
    if (name == "sessionId") {
        value = KyVariant((long long)sessionId_);
        return true;
    }
    if (name == "applianceId") {
        value = applianceId_;
        return true;
    }
    if (name == "dtable") {
        value = dtable_;
        return true;
    }
    return false;
}

KyVariant TFmeRptView::rpt_UserFunction(const KyString& method,
                                        const std::vector<KyVariant>& params) const {
    // Any other method, or I18NGET with no argument, yields an empty variant.
    if (method == "I18NGET" && !params.empty())
        return KyStringI18n::translate(params[0].asString());
    return {};
}

std::vector<KyReportColumn> TFmeRptView::columnsDescribe() {
    std::vector<KyReportColumn> out;
    // Found again if it already exists, so repeated prepares share one named query; it is closed
    // before it is bound again and closed once more at the end.
    TFDQuery* q = TDmCore::createOrFindExistingQuery(this, "qryRptColInfos");
    q->Close();
    q->SetSQL(kColInfosSql);
    q->ParamByName("dtable")->SetAsString(dtable_);
    q->Open();
    for (q->First(); !q->Eof(); q->Next()) {
        KyReportColumn c;
        c.field = q->FieldByName("name")->AsString();
        const KyString unit = q->FieldByName("unit")->AsString();
        // The label is a template text: braces in stored texts stay literal.
        QString label = KyStringI18n::translate(q->FieldByName("full_name")->AsString()).qt();
        if (!unit.isEmpty()) label += " [" + unit.qt() + "]";
        // Example: a stored "Temp {max}" with the unit "K" becomes "Temp {{max}} [K]".
        c.label = label.replace("{", "{{");
        const KyString alt = q->FieldByName("fmtalt")->AsString();
        // A non-empty fmtalt wins over fmt.
        c.format = alt.isEmpty() ? q->FieldByName("fmt")->AsString() : alt;
        out.push_back(c);
    }
    q->Close();
    return out;
}

void TFmeRptView::reportTableShow(const KyString& dtable, int64_t sessionId,
                                  const KyString& applianceId) {
    // Example: a reports folder of "/r" gives the path "/r/trovik_datatable.fr3".
    const KyString path = reportsFolderGet() + templateFileName;
    // The name arrives in an event anyone may post; only a listed data table
    // reaches the report's SQL.
    if (!DmCore || DmCore->dtableIdByNameGet(dtable) == -1)
        throw KyException("Could not load report template '%s' for the data table '%s'", path,
                          dtable);
    // A refused data table leaves the previous values untouched, but these are set before loading,
    // so a failing loadFromFile leaves them holding the new ones.
    dtable_ = dtable;
    sessionId_ = sessionId;
    applianceId_ = applianceId;
    rpt_.loadFromFile(path);
    // Posted only when loading did not throw.
    KyEventDispatcher::eventPost(PersistentDataBrowser::category,
                                 PersistentDataBrowser::persistentDataBrowserReportShown);
}

void TFmeRptView::reportPrepare() {
    // Bound again on every prepare, so the report uses the core's connection as it is now; it is
    // null without a core or connection.
    rpt_.dbSet(DmCore && DmCore->conn_ ? DmCore->conn_->CliObj() : nullptr);
    try {
        rpt_.prepare();
    } catch (const KyException&) {
        preview_->reportChanged();
        outline_->reportChanged();
        throw;
    }
    preview_->reportChanged();
    outline_->reportChanged();
    // Refreshes the actions' enabled states now that a report is prepared.
    acts_->update();
}

int TFmeRptView::print(QPrinter& printer) {
    return rpt_.print(printer);
}

void TFmeRptView::exportExcel(const KyString& path) {
    KyReportExportXlsx::save(rpt_, path);
}

void TFmeRptView::exportCsv(const KyString& path) {
    KyReportExportCsv::save(rpt_, path);
}

void TFmeRptView::exportPdf(const KyString& path) {
    KyReportExportPdf::save(rpt_, path);
}

void TFmeRptView::exportHtml(const KyString& path) {
    KyReportExportHtml::save(rpt_, path);
}

void TFmeRptView::exportAsk(KyAction* action, const KyString& filter, const KyString& ext,
                            void (TFmeRptView::*exportRun)(const KyString&)) {
    // The asker may answer after this call returns, so the callback holds a QPointer; if the view
    // is gone by then, the export is dropped.
    QPointer<TFmeRptView> self(this);
    // The process-wide asker, when set, takes precedence over the view's own dialog.
    const SaveFileAsk& ask = saveFileAsk() ? saveFileAsk() : saveDialogAsk();
    ask(action->text(), filter, ext, [self, exportRun](const KyString& path) {
        if (!self) return;
        try {
            (self->*exportRun)(path);
        } catch (const KyException& e) {
            errorReport(e);
        }
    });
}

// The save-file dialog of the view, used unless another asker was set.
const TFmeRptView::SaveFileAsk& TFmeRptView::saveDialogAsk() {
    // Built once per view and cached, so the returned reference outlives the call; the dialog is
    // also created on first use and reused.
    if (!saveDialogAsk_)
        saveDialogAsk_ = [this](const KyString& caption, const KyString& filter,
                                const KyString& ext, std::function<void(const KyString&)> chosen) {
            if (!dlgSave_) dlgSave_ = new TSaveDialog(this);
            dlgSave_->titleSet(caption);
            dlgSave_->defaultExtSet(ext);
            dlgSave_->filterSet(filter);
            TDlgBase::showModal(dlgSave_, this,
                                [this, chosen](TDlgBase*, int result, const KyVariant&) {
                                    // Cancel calls nothing, so no export runs.
                                    if (TDlgBase::isPositive(result))
                                        chosen(dlgSave_->fileNameGet());
                                });
        };
    return saveDialogAsk_;
}

void TFmeRptView::printAsk() {
    // One printer per view, kept across prints so the settings chosen in the dialog carry over to
    // the next one.
    if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    auto* dlg = new QPrintDialog(printer_.get(), this);
    // The dialog deletes itself when closed; open() returns at once and printing runs from
    // accepted.
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->setWindowModality(Qt::WindowModal);
    connect(dlg, &QDialog::accepted, this, [this] {
        try {
            // The page count that print returns is dropped; only exceptions reach the user.
            print(*printer_);
        } catch (const KyException& e) {
            errorReport(e);
        }
    });
    dlg->open();
}

void TFmeRptView::onI18nStringsUpdate() {
    // Text lengths change with the language, so the width of each listed button is computed again
    // before the report follows.
    for (QToolButton* b : {btnExpExcel_, btnExpCsv_, btnExpPdf_, btnExpHtml_, btnFullPage_,
                           btnPageWidth_, btnClose_})
        KyUtilities::cmdBtnWidthUpdate(b);
    reportTranslate();
}

// Column labels, group headers and the outline are translated while the
// report is prepared: the report on show is prepared again in the new
// language, on the page the user was reading. A hidden one is prepared anew
// when it is next asked for.
void TFmeRptView::reportTranslate() {
    if (!rpt_.isPrepared() || !isVisible()) return;
    // Taken before preparing again, because reportPrepare puts the preview back on its first page.
    const int page = preview_->currentPageGet();
    try {
        reportPrepare();
    } catch (const KyException& e) {
        errorReport(e);
        return;
    }
    // Example: a user reading page 7 who switches language gets the report prepared again and is
    // returned to page 7.
    preview_->pageShow(page);
}
