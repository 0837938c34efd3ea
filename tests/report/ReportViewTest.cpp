/*
 * Exercises the report page through the fixture. Each test posts a report request, usually
 * followed by the prepare step through reportOpen, and then checks the posted event ids and the
 * page state. Record counts are compared with SQL counts run on the same database. Exports and
 * printed output are read back with pdftotext, pdfinfo or python3 scripts. Exports go through
 * exportRun, where the fixture's asker answers with a file in the temporary folder and records
 * what the page asked. Language tests point translations at test data and reset the locale and
 * path when they finish.
 */
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSplitter>
#include <QToolButton>
#include <QtTest/QTest>

#include "ReportFixture.h"
#include "kycore/KyI18nManager.h"
#include "kycore/KyPath.h"
#include "kycore_gui/KyAction.h"
#include "kycore_gui/KyActionList.h"
#include "report/KyReportOutline.h"
#include "tests/common/DlgResponder.h"
#include "widgets/TSaveDialog.h"

namespace reporttest {
namespace {

// Only gives the tests their suite name; all setup comes from ReportTest.
class ReportView : public ReportTest {};

// A bare request posts only event 3, the one reportOpen waits for before preparing. A second
// request, here with session -1 and an empty appliance, overwrites every value of the first.
TEST_F(ReportView, RequestLoadsTheTemplateAnnouncesItAndASecondRequestReplacesTheValues) {
    // A request on its own does not show the page.
    EXPECT_FALSE(view->isVisible());
    request("illuminance", kSmallSession, kSmallAppliance);
    EXPECT_EQ(postedTake(), std::vector<uint32_t>{3});
    EXPECT_EQ(view->dtableGet(), "illuminance");
    EXPECT_EQ(view->sessionIdGet(), kSmallSession);
    EXPECT_EQ(view->applianceIdGet(), kSmallAppliance);

    request("luminance", -1, "");
    EXPECT_EQ(postedTake(), std::vector<uint32_t>{3});
    EXPECT_EQ(view->dtableGet(), "luminance");
    EXPECT_EQ(view->sessionIdGet(), -1);
    EXPECT_EQ(view->applianceIdGet(), "");
}

// Covers two refusals: a reports folder without the template, and data-table names the template
// does not serve. Each must log one line, raise exactly one TDlgUserPrompt and post no event.
TEST_F(ReportView, MissingTemplateOrUnlistedDataTableIsLoggedShownOnceAndAnnouncesNothing) {
    testutil::DlgResponder responder;
    // The one error box of the request just made: its message.
    auto boxShown = [&responder]() -> KyString {
        // Exactly one box per request is expected; clearing the entries makes each later call
        // count only the boxes of its own request.
        EXPECT_EQ(responder.entries.size(), 1u);
        const KyString message =
            responder.entries.empty() ? KyString() : responder.entries[0].message;
        if (!responder.entries.empty()) {
            EXPECT_EQ(responder.entries[0].className, "TDlgUserPrompt");
        }
        responder.entries.clear();
        return message;
    };
    // The empty temporary folder makes the override point at a place with no trovik_datatable.fr3.
    QTemporaryDir empty;
    TFmeRptView::reportsFolderOverride(empty.path());
    KyLog::entriesClear();
    request("illuminance", kSmallSession, kSmallAppliance);
    EXPECT_TRUE(postedTake().empty());
    const QString full = empty.path() + "/trovik_datatable.fr3";
    // The log line carries the full path of the missing template, built from the overridden
    // folder.
    EXPECT_EQ(logLinesWith("Could not load report template '" + full + "'").size(), 1);
    EXPECT_TRUE(boxShown().qt().startsWith("Could not load report template '" + full + "'"));

    // Clearing the override puts the shipped template back, so from here on only the data-table
    // name can cause the refusal.
    TFmeRptView::reportsFolderOverride({});
    // The names are an existing table that is expected to be refused, a name of no table, and a
    // name followed by SQL text; the message must quote each one.
    for (const char* dtable : {"sessions", "nope", "illuminance] AS [d]; --"}) {
        KyLog::entriesClear();
        request(dtable, -1, "");
        EXPECT_TRUE(postedTake().empty()) << dtable;
        EXPECT_EQ(logLinesWith("Could not load report template").size(), 1) << dtable;
        EXPECT_TRUE(boxShown().qt().contains(dtable)) << dtable;
        // A refused name never becomes the page's data table.
        EXPECT_NE(view->dtableGet(), dtable);
    }
}

// With the small session and appliance there are 84 records, spread over at least two pages.
TEST_F(ReportView, PrepareShowsPageOneAndCloseAnnouncesTheEnd) {
    reportOpen(kSmallSession, kSmallAppliance);
    EXPECT_EQ(view->reportGet().recordCountGet(), 84);
    EXPECT_GE(view->previewGet()->pageCountGet(), 2);
    // grab paints the widget off screen, so the preview draws page 0 without being shown in a
    // window.
    view->resize(800, 600);
    view->grab();
    EXPECT_EQ(view->previewGet()->currentPageGet(), 0);
    EXPECT_GT(view->previewGet()->pagesDrawnGet(), 0);
    EXPECT_FALSE(view->progressGet()->isVisible());

    view->actRptClose_->execute();
    EXPECT_EQ(postedTake(), std::vector<uint32_t>{4});
}

// Each where clause is the filter the report's selection should match for that session and
// appliance. Session -1 or an empty appliance drops that condition, and "1" keeps every record.
TEST_F(ReportView, TheSelectionFollowsTheBrowsersRecordQueryForEverySessionAndAppliance) {
    struct Case {
        int64_t sid;
        const char* appl;
        const char* where;
    };
    const Case cases[] = {
        {kSmallSession, kSmallAppliance, "d.session_id=14 AND t.tag_value='GRY-01;0044'"},
        {-1, kSmallAppliance, "t.tag_value='GRY-01;0044'"},
        {kSmallSession, "", "d.session_id=14"},
        {-1, "", "1"},
    };
    for (const Case& c : cases) {
        reportOpen(c.sid, c.appl);
        // Counts with the same join to tag 1 that the expected filters use, so each where clause
        // can refer to d and t.
        const int64_t expected =
            core->conn_
                ->ExecSQLScalar(
                    QString("SELECT count(*) FROM illuminance d JOIN tags2illuminance t "
                            "ON t.owner_id=d.id AND t.tag_id=1 WHERE ") +
                    c.where)
                .asInt64();
        EXPECT_EQ(view->reportGet().recordCountGet(), expected) << c.where;
    }
}

// Counts how often the watched widget is shown.
class ShowCounter : public QObject {
public:
    int shown = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        // The comparison adds 1 for a Show event and 0 for anything else.
        shown += e->type() == QEvent::Show;
        return false;
    }
};

TEST_F(ReportView, TheProgressBarFollowsPreparingAndEachExport) {
    ShowCounter counter;
    // The bar can only be shown under a visible window, so the page goes into one before the
    // counter is installed.
    showInWindow(800, 600);
    view->progressGet()->installEventFilter(&counter);
    reportOpen(-1, "");
    // Preparing shows the bar once, and each export shows it once more; it is hidden again after
    // each.
    EXPECT_EQ(counter.shown, 1);
    EXPECT_FALSE(view->progressGet()->isVisible());
    exportRun(view->actRptExpCsv_, "all.csv");
    EXPECT_EQ(counter.shown, 2);
    EXPECT_FALSE(view->progressGet()->isVisible());
    // After a CSV export the bar's value equals the record count, so it counts exported records.
    EXPECT_EQ(view->progressGet()->value(), view->reportGet().recordCountGet());
}

TEST_F(ReportView, CsvExportEqualsTheKeptFile) {
    // A quote in a value is doubled inside its quoted field.
    exec(
        "UPDATE tags2illuminance SET tag_value='GRY-01 \"0044\"' WHERE "
        "tag_value='GRY-01;0044'");
    reportOpen(kSmallSession, "GRY-01 \"0044\"");
    const QString file = exportRun(view->actRptExpCsv_, "report.csv");
    ASSERT_EQ(asked.size(), 1u);
    // The filter is passed as "label|pattern", and the extension without its dot.
    EXPECT_EQ(asked[0].filter, "CSV files (*.csv)|*.csv");
    EXPECT_EQ(asked[0].ext, "csv");
    // The comparison is byte for byte, so quoting, separators and line ends must all match the
    // kept file.
    QFile got(file), kept(TROVIK_REPORT_TESTS_DIR "/expected/small_selection.csv");
    ASSERT_TRUE(got.open(QIODevice::ReadOnly));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(got.readAll(), kept.readAll());
}

// Clearing the asker makes the page open its own TSaveDialog, which the DlgResponder answers. The
// first run saves and the second cancels.
TEST_F(ReportView, WithoutAnAskerTheViewsOwnSaveDialogAsksForTheFile) {
    TFmeRptView::saveFileAskSet({});
    testutil::DlgResponder responder;
    reportOpen(kSmallSession, kSmallAppliance);
    const QString path = dir.filePath("own-dialog.csv");
    const KyString caption = view->actRptExpCsv_->text();
    QString openedIn;
    responder.answerSet("TSaveDialog", TDlgBase::mrOk, [&](TDlgBase& d) {
        auto& dlg = static_cast<TSaveDialog&>(d);
        EXPECT_EQ(dlg.captionGet(), caption);
        // The page's own dialog gets only the label part of the filter, without "|*.csv".
        EXPECT_EQ(dlg.nameFiltersGet(), QStringList{"CSV files (*.csv)"});
        openedIn = dlg.fileDlg_->directory().absolutePath();
        // chopped(4) strips ".csv" from the path; the dialog adds the extension back from the
        // chosen filter.
        dlg.fileNameSet(path.chopped(4));  // the extension comes from the dialog
    });
    view->actRptExpCsv_->execute();
    drain();
    ASSERT_EQ(responder.entries.size(), 1u);
    EXPECT_TRUE(QFileInfo(path).size() > 0) << path.toStdString();
    // The first dialog opens in the standard documents folder.
    EXPECT_EQ(QDir(openedIn), QDir(KyPath::stdDocsGet().qt())) << "not the working folder";

    // Cancelled: nothing is written. The dialog opened where the last file went.
    responder.answerSet("TSaveDialog", TDlgBase::mrCancel, [&openedIn](TDlgBase& d) {
        openedIn = static_cast<TSaveDialog&>(d).fileDlg_->directory().absolutePath();
    });
    // Removing the file first means that its absence after the cancel proves nothing was written.
    QFile::remove(path);
    view->actRptExpCsv_->execute();
    drain();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(QDir(openedIn), QFileInfo(path).dir());
}

// The PDF is read back as laid-out text with pdftotext and as metadata with pdfinfo. Its page
// count must match the preview's, both for the export and for printing to a PDF printer.
TEST_F(ReportView, PdfShowsTitleHeadersFirstAndLastRecordsAndAsManyPagesAsThePreview) {
    reportOpen(kSmallSession, kSmallAppliance);
    const QString file = exportRun(view->actRptExpPdf_, "report.pdf");
    const QString text = run("pdftotext", {"-layout", file, "-"});
    const QString info = run("pdfinfo", {file});
    const int pages = view->previewGet()->pageCountGet();
    EXPECT_TRUE(text.contains("Data report: Illuminance")) << text.left(400).toStdString();
    EXPECT_TRUE(text.contains("Illuminance [lx]"));
    EXPECT_TRUE(text.contains("Timestamp"));
    EXPECT_TRUE(text.contains("Session: "));
    // The query returns "max,min" of the selection's timestamps; after the split, ts[0] is the
    // newest and ts[1] the oldest.
    const QStringList ts = core->conn_
                               ->ExecSQLScalar(
                                   "SELECT max(ts) || ',' || min(ts) FROM illuminance d "
                                   "JOIN tags2illuminance t ON t.owner_id=d.id AND "
                                   "t.tag_id=1 WHERE d.session_id=14 AND "
                                   "t.tag_value='GRY-01;0044'")
                               .asString()
                               .qt()
                               .split(',');
    // Newest first, as the browser orders them.
    EXPECT_TRUE(text.contains(ts[0])) << ts[0].toStdString();
    EXPECT_TRUE(text.contains(ts[1])) << ts[1].toStdString();
    // The newest timestamp must come earlier in the text than the oldest.
    EXPECT_LT(text.indexOf(ts[0]), text.indexOf(ts[1]));
    // Footers read "page of total", so the first page shows "1 of N" and the last "N of N".
    EXPECT_TRUE(text.contains(QString("1 of %1").arg(pages)));
    EXPECT_TRUE(text.contains(QString("%1 of %1").arg(pages)));
    // The newline after the number stops a shorter count from matching a longer one; for example,
    // 2 pages does not match "Pages: 20".
    EXPECT_TRUE(info.contains(QRegularExpression(QString("Pages:\\s+%1\\n").arg(pages))))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Creator:\\s+trovik\\n"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Title:\\s+Data report: Illuminance\\n")));

    // Printing to a PDF printer gives as many pages.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString printed = dir.filePath("printed.pdf");
    printer.setOutputFileName(printed);
    // print returns the number of pages it printed, which must equal the preview's count.
    EXPECT_EQ(view->print(printer), pages);
    EXPECT_TRUE(run("pdfinfo", {printed})
                    .contains(QRegularExpression(QString("Pages:\\s+%1\\n").arg(pages))));
}

// The print action opens a QPrintDialog. The test finds the visible one among the top-level
// widgets, writes a path into its child line edit named "filename", and accepts it.
TEST_F(ReportView, ThePrintCommandPrintsToWhatItsDialogChose) {
    reportOpen(kSmallSession, kSmallAppliance);
    view->actRptPrint_->execute();
    drain();
    QPrintDialog* dlg = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QPrintDialog*>(w); d && d->isVisible()) dlg = d;
    ASSERT_NE(dlg, nullptr);
    // The dialog's own file field decides where "Print to File" writes.
    auto* field = dlg->findChild<QLineEdit*>("filename");
    ASSERT_NE(field, nullptr);
    const QString printed = dir.filePath("dialog.pdf");
    field->setText(printed);
    dlg->accept();
    drain();
    EXPECT_TRUE(run("pdfinfo", {printed})
                    .contains(QRegularExpression(
                        QString("Pages:\\s+%1\\n").arg(view->previewGet()->pageCountGet()))));
}

// The script maps each cell's style index through cellXfs to a numFmtId, and from there to a
// format code. A cell without a t attribute is treated as a number ("n"), and a cell without a
// style gets an empty format.
TEST_F(ReportView, XlsxHasTheHeaderRowNumbersAsNumbersAndTimeStampsAsDates) {
    reportOpen(kSmallSession, kSmallAppliance);
    const QString file = exportRun(view->actRptExpExcel_, "report.xlsx");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].ext, "xlsx");
    // Prints: the header texts, then per data row its cells as kind:value,
    // with the number format of each styled cell.
    const char* script = R"PY(
import sys, zipfile, xml.dom.minidom as m
z = zipfile.ZipFile(sys.argv[1])
ns = lambda d, t: d.getElementsByTagName(t)
styles = m.parseString(z.read('xl/styles.xml'))
fmts = {f.getAttribute('numFmtId'): f.getAttribute('formatCode') for f in ns(styles, 'numFmt')}
xfs = [x.getAttribute('numFmtId') for x in ns(ns(styles, 'cellXfs')[0], 'xf')]
core = m.parseString(z.read('docProps/core.xml'))
print('creator', ns(core, 'dc:creator')[0].firstChild.data)
sheet = m.parseString(z.read('xl/worksheets/sheet1.xml'))
rows = ns(sheet, 'row')
print('header', '|'.join(ns(c, 't')[0].firstChild.data for c in ns(rows[0], 'c')))
print('rows', len(rows) - 1)
for c in ns(rows[1], 'c'):
    s = c.getAttribute('s')
    kind = c.getAttribute('t') or 'n'
    print('cell', kind, fmts.get(xfs[int(s)] if s else '', ''))
)PY";
    const QString out = run("python3", {"-c", script, file});
    EXPECT_TRUE(out.contains("creator trovik\n")) << out.toStdString();
    // The bar after the illuminance header shows that at least one more header follows it.
    EXPECT_TRUE(out.contains("header Session and appliance|Timestamp|Illuminance [lx]|"))
        << out.toStdString();
    // The sheet has 84 rows after the header row, one per record.
    EXPECT_TRUE(out.contains("rows 84\n"));
    // Group text, the time stamp as a date, the illuminance as a number in "0.0".
    EXPECT_TRUE(out.contains("cell inlineStr \ncell n yyyy-mm-dd hh:mm:ss.000\ncell n 0.0\n"))
        << out.toStdString();
}

// The rewritten tag value "<b>" has to come out as text. The parser must find no b element, and
// with convert_charrefs the escaped text reads "<b>" again.
TEST_F(ReportView, HtmlParsesAndShowsATagValueAsText) {
    exec("UPDATE tags2illuminance SET tag_value='<b>' WHERE tag_value='GRY-01;0044'");
    reportOpen(kSmallSession, "<b>");
    const QString file = exportRun(view->actRptExpHtml_, "report.html");
    const char* script = R"PY(
import sys, html.parser
class P(html.parser.HTMLParser):
    tags, text = [], []
    def handle_starttag(self, tag, attrs): self.tags.append(tag)
    def handle_data(self, data): self.text.append(data)
p = P(convert_charrefs=True)
p.feed(open(sys.argv[1], encoding='utf-8').read())
p.close()
print('b tags', p.tags.count('b'))
print('rows', p.tags.count('tr'))
print('group', [t for t in p.text if 'Appliance' in t][0])
)PY";
    const QString out = run("python3", {"-c", script, file});
    EXPECT_TRUE(out.contains("b tags 0\n")) << out.toStdString();
    // 86 rows: one heading, one group row and 84 records.
    EXPECT_TRUE(out.contains("rows 86\n")) << out.toStdString();  // heading, group, 84 records
    EXPECT_TRUE(out.contains("Appliance: <b>\n")) << out.toStdString();
}

// Each zoom action is disabled while its own mode is active, and the button for full page follows
// its action.
TEST_F(ReportView, ZoomCommandsAreDisabledInTheirOwnMode) {
    reportOpen(kSmallSession, kSmallAppliance);
    showInWindow(800, 600);
    // update recomputes the enabled states before the first checks, since no zoom command has run
    // yet.
    view->actionsGet()->update();
    EXPECT_TRUE(view->actRptFullPage_->isEnabled());
    EXPECT_TRUE(view->actRptPageWidth_->isEnabled());

    view->actRptFullPage_->execute();
    drain();
    EXPECT_FALSE(view->actRptFullPage_->isEnabled());
    EXPECT_TRUE(view->actRptPageWidth_->isEnabled());
    EXPECT_FALSE(view->btnFullPage_->isEnabled());
    const double whole = view->previewGet()->zoomGet();

    view->actRptPageWidth_->execute();
    drain();
    EXPECT_TRUE(view->actRptFullPage_->isEnabled());
    EXPECT_FALSE(view->actRptPageWidth_->isEnabled());
    // In an 800 by 600 view, page-width zoom is larger than the whole-page zoom measured just
    // before it.
    EXPECT_GT(view->previewGet()->zoomGet(), whole);
}

// Translations are loaded from the test data folder under ru_RU. The title, action texts, outline
// entry, buttons, CSV filter and PDF texts must then all be in Russian. The locale and search path
// are reset at the end.
TEST_F(ReportView, UnderRussianTheTemplateTextsAndButtonsFollowTheLanguage) {
    KyI18nManager* mgr = core->i18nMgrGet();
    const KyString saved = mgr->translationSearchPathGet();
    mgr->translationSearchPathSet(
        QDir(QCoreApplication::applicationDirPath()).filePath("testdata/report/locale/"));
    mgr->currentLocaleSet("ru_RU");
    drain();
    reportOpen(kSmallSession, kSmallAppliance);
    EXPECT_EQ(view->reportGet().titleGet(), "Отчёт по данным: Освещённость");
    EXPECT_EQ(view->actRptExpCsv_->text(), "Экспорт в CSV");
    ASSERT_EQ(view->outlineGet()->entryCountGet(), 1);
    EXPECT_TRUE(view->outlineGet()->entryTextGet(0).qt().startsWith("Сеанс: "));
    // The appliance value itself, "GRY-01;0044", stays as it is after the translated label.
    EXPECT_TRUE(view->outlineGet()->entryTextGet(0).qt().endsWith("; Прибор: GRY-01;0044"));
    for (QToolButton* b :
         {view->btnExpExcel_, view->btnExpCsv_, view->btnExpPdf_, view->btnExpHtml_,
          view->btnFullPage_, view->btnPageWidth_, view->btnClose_}) {
        // Each button must be at least as wide as its size hint, so the longer Russian texts are
        // not cut off, and must show its action's text.
        EXPECT_GE(b->width(), b->sizeHint().width()) << b->objectName().toStdString();
        EXPECT_EQ(b->text(), b->defaultAction()->text());
    }
    exportRun(view->actRptExpCsv_, "ru.csv");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].filter.qt(), QStringLiteral("Файлы CSV (*.csv)|*.csv"));
    const QString file = exportRun(view->actRptExpPdf_, "ru.pdf");
    const QString text = run("pdftotext", {"-layout", file, "-"});
    EXPECT_TRUE(text.contains("Отчёт по данным: Освещённость"));
    // The headers: the template's own and the described columns' names.
    EXPECT_TRUE(text.contains("Время"));
    // The word appears at least twice: once in the title and once in the column header.
    EXPECT_GE(text.count("Освещённость"), 2) << text.left(1500).toStdString();  // title, header
    EXPECT_TRUE(text.contains(QString("1 из %1").arg(view->previewGet()->pageCountGet())));
    mgr->currentLocaleSet("");
    mgr->translationSearchPathSet(saved);
}

// While the report is on show, a language change prepares it again and keeps the current page. The
// test first moves to the last group's page, which is past page 0, then switches to Russian and
// back to English. Once hidden, the report ignores the change.
TEST_F(ReportView, ALanguageChangePreparesTheShownReportAgainOnItsPage) {
    KyI18nManager* mgr = core->i18nMgrGet();
    const KyString saved = mgr->translationSearchPathGet();
    mgr->translationSearchPathSet(
        QDir(QCoreApplication::applicationDirPath()).filePath("testdata/report/locale/"));
    reportOpen(kSmallSession, "");
    showInWindow(900, 700);
    KyReportOutline* outline = view->outlineGet();
    ASSERT_GT(outline->entryCountGet(), 2);
    const int page = outline->entryPageGet(outline->entryCountGet() - 1);
    ASSERT_GT(page, 0);
    view->previewGet()->pageShow(page);
    drain();
    // Columns named that (with or without their unit).
    auto labelsWith = [this](const QString& name) {
        int n = 0;
        for (const KyReport::Column& c : view->reportGet().columnsGet())
            n += c.label.qt() == name || c.label.qt().startsWith(name + " [");
        return n;
    };
    // Before any language change, no column carries the Russian name.
    ASSERT_EQ(labelsWith("Освещённость"), 0);

    struct Case {
        const char* locale;
        const char* session;
        const char* appliance;
        const char* column;
        const char* columnBefore;
    };
    for (const Case& c : {Case{"ru_RU", "Сеанс: ", "; Прибор: ", "Освещённость", "Illuminance"},
                          Case{"", "Session: ", "; Appliance: ", "Illuminance", "Освещённость"}}) {
        mgr->currentLocaleSet(c.locale);
        drain();
        ASSERT_TRUE(view->reportGet().isPrepared()) << c.locale;
        for (int i = 0; i < outline->entryCountGet(); ++i) {
            const QString text = outline->entryTextGet(i).qt();
            EXPECT_TRUE(text.startsWith(c.session)) << c.locale << " " << text.toStdString();
            EXPECT_TRUE(text.contains(c.appliance)) << c.locale << " " << text.toStdString();
        }
        // Exactly one column takes the new language's name, and none keeps the previous one.
        EXPECT_EQ(labelsWith(c.column), 1) << c.locale;
        EXPECT_EQ(labelsWith(c.columnBefore), 0) << c.locale;
        EXPECT_EQ(view->previewGet()->currentPageGet(), page) << c.locale;
    }

    // A report not on show waits until it is asked for again.
    view->hide();
    mgr->currentLocaleSet("ru_RU");
    drain();
    // The hidden report was not prepared again, so its outline still reads in English.
    EXPECT_TRUE(outline->entryTextGet(0).qt().startsWith("Session: "));
    mgr->currentLocaleSet("");
    mgr->translationSearchPathSet(saved);
}

// A click on the outline entry's text, as the user makes it.
void outlineClick(KyReportOutline* outline, int row) {
    // The click lands 5 pixels inside the entry's left edge, at its vertical centre, on the
    // viewport that receives the item view's mouse events.
    const QRect r = outline->visualRect(outline->model()->index(row, 0));
    QTest::mouseClick(outline->viewport(), Qt::LeftButton, {},
                      QPoint(r.left() + 5, r.center().y()));
}

// The outline must have one entry per appliance of the session, in value order. Each entry points
// at the page where its group header first appears. Clicks on entries show those pages, and
// reopening with a single appliance leaves exactly one entry.
TEST_F(ReportView, TheOutlineListsEachGroupOnThePageItStartsAndAClickShowsThatPage) {
    reportOpen(kSmallSession, "");
    KyReportOutline* outline = view->outlineGet();
    // The session's appliances in report order, each a group of its own.
    const QStringList appliances =
        core->conn_
            ->ExecSQLScalar(
                "SELECT group_concat(v, ',') FROM (SELECT DISTINCT t.tag_value AS v "
                "FROM illuminance d JOIN tags2illuminance t ON t.owner_id=d.id AND "
                "t.tag_id=1 WHERE d.session_id=14 ORDER BY v)")
            .asString()
            .qt()
            .split(',');
    // The session part of each entry is the session's datetime(ts), then ": ", then its name.
    const QString session =
        core->conn_->ExecSQLScalar("SELECT datetime(ts) || ': ' || name FROM sessions WHERE id=14")
            .asString()
            .qt();
    ASSERT_EQ(outline->entryCountGet(), appliances.size());
    ASSERT_EQ(outline->entryCountGet(), int(view->reportGet().outlineGet().size()));
    // Each group's header is on its page and not on the page before: the
    // group starts there (a header is repeated only on the pages after).
    const QString file = exportRun(view->actRptExpPdf_, "outline.pdf");
    auto pageText = [&file](int page) {
        // pdftotext counts pages from 1 and the outline from 0, so entry page 0 is read with "-f 1
        // -l 1".
        const QString n = QString::number(page + 1);
        return run("pdftotext", {"-f", n, "-l", n, "-layout", file, "-"});
    };
    int last = -1;
    for (int i = 0; i < outline->entryCountGet(); ++i) {
        const QString text = outline->entryTextGet(i).qt();
        EXPECT_EQ(text, "Session: " + session + "; Appliance: " + appliances[i]);
        const int page = outline->entryPageGet(i);
        // Pages never go backwards from one entry to the next; last starts at -1, so the bound for
        // the first entry is 0.
        EXPECT_GE(page, std::max(last, 0)) << i;
        EXPECT_LT(page, view->previewGet()->pageCountGet());
        EXPECT_TRUE(pageText(page).contains("Appliance: " + appliances[i])) << i << " " << page;
        if (page > 0) {
            // A header missing from the page before confirms the group starts on this page,
            // because headers repeat only on later pages.
            EXPECT_FALSE(pageText(page - 1).contains("Appliance: " + appliances[i])) << i;
        }
        last = page;
    }
    EXPECT_EQ(outline->entryPageGet(0), 0);
    EXPECT_GT(outline->entryPageGet(outline->entryCountGet() - 1), 0);

    // Left of the preview at its width; a click on an entry shows its page.
    showInWindow(900, 700);
    view->actRptPageWidth_->execute();
    EXPECT_TRUE(outline->isVisible());
    EXPECT_EQ(outline->width(), TFmeRptView::outlineWidth);
    EXPECT_LT(outline->mapTo(view, QPoint(0, 0)).x(),
              view->previewGet()->mapTo(view, QPoint(0, 0)).x());
    // Clicking the last row, then row 2, then row 0 moves the preview between different pages.
    for (int row : {outline->entryCountGet() - 1, 2, 0}) {
        outlineClick(outline, row);
        drain();
        EXPECT_EQ(view->previewGet()->currentPageGet(), outline->entryPageGet(row)) << row;
    }
    // The page keeps the outline's width when the window grows.
    window.resize(1200, 700);
    view->resize(1200, 700);
    drain();
    EXPECT_EQ(outline->width(), TFmeRptView::outlineWidth);

    // A report without these groups leaves none of them behind.
    reportOpen(kSmallSession, kSmallAppliance);
    EXPECT_EQ(outline->entryCountGet(), 1);
    EXPECT_EQ(outline->entryPageGet(0), 0);
}

TEST_F(ReportView, ScreenshotOfTheOutlineBesideAPageOfTheReport) {
    reportOpen(kSmallSession, "");
    showInWindow(900, 700);
    view->actRptPageWidth_->execute();
    KyReportOutline* outline = view->outlineGet();
    const int row = outline->entryCountGet() - 1;
    outlineClick(outline, row);
    const QImage img = testutil::screenshotSave(view, "report", "report_view_outline");
    // More than 10000 pixels unlike the corner pixel means the screenshot is not blank.
    EXPECT_GT(testutil::pixelsUnlikeCorner(img), 10000);
    // Every entry is in view, its text drawn in ink on the pane; the chosen one is current.
    for (int i = 0; i < outline->entryCountGet(); ++i) {
        const QRect r = outline->visualRect(outline->model()->index(i, 0));
        // Each entry's centre row, 5 pixels from the left, lies inside the viewport, so no entry
        // is scrolled out of view.
        EXPECT_TRUE(outline->viewport()->rect().contains(QPoint(5, r.center().y()))) << i;
    }
    EXPECT_EQ(outline->currentIndex().row(), row);
    // Each entry's text wraps within the pane, the scroll bar's room left out, into a few
    // lines (not a word a line).
    EXPECT_LE(outline->columnWidth(0), outline->viewport()->width());
    for (int i = 0; i < outline->entryCountGet(); ++i)
        EXPECT_LE(outline->visualRect(outline->model()->index(i, 0)).height(),
                  3 * outline->fontMetrics().lineSpacing() + 6)
            << outline->entryTextGet(i).toStdString();
    const QImage pane = outline->viewport()->grab().toImage();
    EXPECT_GT(testutil::paperAndInkCount(pane).ink, 100);
    // The preview beside it shows the chosen group's page: paper with text.
    EXPECT_EQ(view->previewGet()->currentPageGet(), outline->entryPageGet(row));
    const QImage page = view->previewGet()->viewport()->grab().toImage();
    const auto [white, dark] = testutil::paperAndInkCount(page);
    // At least an eighth of the viewport must be white paper, and more than 200 pixels must be
    // dark text.
    EXPECT_GT(white, page.width() * page.height() / 8);
    EXPECT_GT(dark, 200);
}

TEST_F(ReportView, ScreenshotOfThePreviewShowsAPageOfTheReport) {
    // Session -1 with an empty appliance selects every record, which gives the report more than
    // 100 pages.
    reportOpen(-1, "");
    showInWindow(900, 700);
    view->actRptPageWidth_->execute();
    const QImage img = testutil::screenshotSave(view, "report", "report_view_page_width");
    EXPECT_GT(testutil::pixelsUnlikeCorner(img), 10000);
    // The page area is white paper with dark text on it.
    const QImage page = view->previewGet()->viewport()->grab().toImage();
    const auto [white, dark] = testutil::paperAndInkCount(page);
    EXPECT_GT(white, page.width() * page.height() / 8);
    EXPECT_GT(dark, 200);
    view->actRptFullPage_->execute();
    testutil::screenshotSave(view, "report", "report_view_full_page");
    // Only the pages in view were drawn, never the whole report.
    EXPECT_LT(view->previewGet()->pagesDrawnGet(), 10);
    EXPECT_GT(view->reportGet().pageCountGet(), 100);
}

}  // namespace
}  // namespace reporttest
