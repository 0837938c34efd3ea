#pragma once
// The report page of the data browser. A report request ("persistentDataBrowser"
// 2 [data table, session id, appliance id]) loads the data-table template
// from the reports folder and announces it (3); the main form then switches
// into report mode and asks for the report (5), which the page prepares and
// shows in its preview, with the outline of its groups beside it (choosing
// a group shows the page it starts on). Its commands print, export to Excel (.xlsx), CSV,
// PDF and HTML, switch the zoom between whole page and page width, and close
// the report (4). The template runs its one SELECT on the core's connection
// with the served values (connParams, sessionId, applianceId, dtable) and the
// report function i18nGet. GUI thread only.
#include <functional>
#include <memory>

#include "kycore_gui/TFrame.h"
#include "report/KyReport.h"

class KyAction;
class KyActionList;
class KyI18nManagerScope;
class KyReportOutline;
class KyReportPreview;
class QPrinter;
class TSaveDialog;
class QProgressBar;
class QSplitter;
class QToolBar;
class QToolButton;

class TFmeRptView : public TFrame {
    Q_OBJECT
public:
    static constexpr const char* templateFileName = "/trovik_datatable.fr3";
    // Asks the user for the file to write: the caption, the filter
    // ("description|*.ext") and the default extension; calls chosen with the
    // path only when the user picked one. Unset, the view asks with its own
    // save-file dialog; tests set an answer here.
    using SaveFileAsk = std::function<void(const KyString& caption, const KyString& filter,
                                           const KyString& defaultExt,
                                           std::function<void(const KyString& path)> chosen)>;
    static void saveFileAskSet(SaveFileAsk ask);
    // The template's folder: the core's reports folder unless a test pointed
    // it elsewhere (empty: the core's again).
    static KyString reportsFolderGet();
    static void reportsFolderOverride(const KyString& folder);

    explicit TFmeRptView(TComponent* owner = nullptr, QWidget* parent = nullptr);
    ~TFmeRptView() override;

    // Stores the three values and loads the template; posts 3 when it loaded.
    // Throws "Could not load report template '%s'" for a missing or
    // unreadable template, and refuses a data table that dtables does not list.
    void reportTableShow(const KyString& dtable, int64_t sessionId, const KyString& applianceId);
    // Prepares the report (the last one is cleared first) and shows page 1.
    void reportPrepare();

    // The commands' work, each on a prepared report; throw KyException.
    int print(QPrinter& printer);
    void exportExcel(const KyString& path);
    void exportCsv(const KyString& path);
    void exportPdf(const KyString& path);
    void exportHtml(const KyString& path);

    KyReport& reportGet() { return rpt_; }
    KyReportPreview* previewGet() const { return preview_; }
    KyReportOutline* outlineGet() const { return outline_; }
    QProgressBar* progressGet() const { return progress_; }
    KyActionList* actionsGet() const { return acts_; }
    int64_t sessionIdGet() const { return sessionId_; }
    const KyString& applianceIdGet() const { return applianceId_; }
    const KyString& dtableGet() const { return dtable_; }

    // Components. The outline of the report's groups beside the preview,
    // the two in a splitter; the outline wide enough for an entry ("Session:
    // <time>: <name>; Appliance: <id>") to wrap into a few lines, not a word a line.
    static constexpr int outlineWidth = 240;
    QSplitter* splPreview_ = nullptr;
    KyReportOutline* outline_ = nullptr;
    KyReportPreview* preview_ = nullptr;
    QToolBar* tbCmds_ = nullptr;
    QToolButton* btnPrint_ = nullptr;
    QToolButton* btnExpExcel_ = nullptr;
    QToolButton* btnExpCsv_ = nullptr;
    QToolButton* btnExpPdf_ = nullptr;
    QToolButton* btnExpHtml_ = nullptr;
    QToolButton* btnFullPage_ = nullptr;
    QToolButton* btnPageWidth_ = nullptr;
    QToolButton* btnClose_ = nullptr;
    QProgressBar* progress_ = nullptr;
    KyActionList* acts_ = nullptr;
    KyAction* actRptPrint_ = nullptr;
    KyAction* actRptExpExcel_ = nullptr;
    KyAction* actRptExpCsv_ = nullptr;
    KyAction* actRptExpPdf_ = nullptr;
    KyAction* actRptExpHtml_ = nullptr;
    KyAction* actRptFullPage_ = nullptr;
    KyAction* actRptPageWidth_ = nullptr;
    KyAction* actRptClose_ = nullptr;

private:
    class EventSubscriber;
    void componentsCreate();
    void actionsCreate();
    void reportCallbacksSet();
    bool rpt_GetValue(const KyString& name, KyVariant& value) const;
    KyVariant rpt_UserFunction(const KyString& method, const std::vector<KyVariant>& params) const;
    std::vector<KyReportColumn> columnsDescribe();
    void onI18nStringsUpdate();
    void reportTranslate();
    // Asks for the file, then runs the export on it; failures reach the user.
    void exportAsk(KyAction* action, const KyString& filter, const KyString& ext,
                   void (TFmeRptView::*exportRun)(const KyString&));
    void printAsk();
    const SaveFileAsk& saveDialogAsk();

    std::unique_ptr<EventSubscriber> subscriber_;
    int64_t sessionId_ = -1;
    KyString applianceId_;
    KyString dtable_;
    KyI18nManagerScope* i18nScope_ = nullptr;
    KyReport rpt_;
    std::unique_ptr<QPrinter> printer_;
    TSaveDialog* dlgSave_ = nullptr;  // owned as a component
    SaveFileAsk saveDialogAsk_;
};
