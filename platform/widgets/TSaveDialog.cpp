/*
 * Embeds Qt's own file chooser as a plain widget in the dialog's contents and turns its accept and
 * reject into the dialog's mrOk and mrCancel. The chosen name is kept as the chooser gives it, and
 * fileNameGet resolves it against the initial folder and adds the default extension. After a
 * positive result the initial folder moves to the saved file's folder. Filters in
 * description|masks pairs become Qt name filters. The chooser's header columns are widened to fit
 * their titles on each show and on a language change.
 */
#include "widgets/TSaveDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QStyle>
#include <QVBoxLayout>

#include "kycore/KyPath.h"

TSaveDialog::TSaveDialog(TComponent* owner) : TDlgBase(owner) {
    fileDlg_ = new QFileDialog(layContents_);
    fileDlg_->setObjectName("fileDlg_");
    // As Qt::Widget the chooser sits inside the dialog instead of opening its own window.
    fileDlg_->setWindowFlags(Qt::Widget);
    // Only the non-native chooser can be embedded as a child widget.
    fileDlg_->setOption(QFileDialog::DontUseNativeDialog, true);
    fileDlg_->setAcceptMode(QFileDialog::AcceptSave);
    fileDlg_->setFileMode(QFileDialog::AnyFile);
    contentsLayoutGet()->addWidget(fileDlg_);
    // The chooser has its own buttons.
    layBtns_->hide();
    connect(fileDlg_, &QFileDialog::accepted, this, [this] {
        // value(0) gives an empty name when nothing is selected.
        fileName_ = fileDlg_->selectedFiles().value(0);
        done(mrOk);
    });
    connect(fileDlg_, &QFileDialog::rejected, this, [this] { done(mrCancel); });
    clientSizeDesignSet(640, 420);
    initialDirSet({});
}

void TSaveDialog::initialDirSet(const KyString& folder) {
    // Qt's chooser would start in the working folder, which may be anything (a source tree).
    initialDir_ = folder.isEmpty() ? KyPath::stdDocsGet() : folder;
    fileDlg_->setDirectory(initialDir_.qt());
}

void TSaveDialog::fileNameSet(const KyString& fileName) {
    fileName_ = fileName;
    // Also puts the name into the chooser's name field.
    fileDlg_->selectFile(fileName.qt());
}

KyString TSaveDialog::fileNameGet() const {
    // With no name chosen, no folder or extension is added.
    if (fileName_.isEmpty()) return {};
    QString path = fileName_.qt();
    // Example: with initial folder /home/u/Docs, name "a/../report" and default extension "xlsx",
    // the result is /home/u/Docs/report.xlsx.
    if (QFileInfo(path).isRelative()) path = QDir(initialDir_.qt()).filePath(path);
    if (!defaultExt_.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += "." + defaultExt_.qt();
    return QDir::cleanPath(path);
}

void TSaveDialog::done(int result) {
    // The next use starts where this one saved.
    if (isPositive(result) && isVisible() && !fileName_.isEmpty())
        initialDirSet(QFileInfo(fileNameGet().qt()).absolutePath());
    TDlgBase::done(result);
}

void TSaveDialog::defaultExtSet(const KyString& ext) {
    defaultExt_ = ext;
    // The chooser is given the same extension, which it adds when accepting.
    fileDlg_->setDefaultSuffix(ext.qt());
}

void TSaveDialog::filterSet(const KyString& filter) {
    // Example: "Excel|*.xlsx;*.xls|All (*.*)|*.*" gives "Excel (*.xlsx *.xls)" and "All (*.*)". An
    // odd part left at the end is ignored.
    const QStringList parts = filter.qt().split('|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        // The description names its masks already in the usual form; else add them.
        const QString masks = QString(parts[i + 1]).replace(';', ' ');
        filters << (parts[i].contains('(') ? parts[i] : parts[i] + " (" + masks + ")");
    }
    fileDlg_->setNameFilters(filters);
}

QStringList TSaveDialog::nameFiltersGet() const {
    return fileDlg_->nameFilters();
}

void TSaveDialog::showEvent(QShowEvent* event) {
    // The chooser hides itself when it finishes; a reused dialog shows it again.
    fileDlg_->show();
    columnsFitTitles();
    TDlgBase::showEvent(event);
}

void TSaveDialog::changeEvent(QEvent* event) {
    TDlgBase::changeEvent(event);
    // The chooser's titles follow the language through the same event.
    if (event->type() == QEvent::LanguageChange) columnsFitTitles();
}

void TSaveDialog::columnsFitTitles() {
    // Every horizontal header inside the chooser, which includes its detail view's.
    for (QHeaderView* h : fileDlg_->findChildren<QHeaderView*>()) {
        if (!h->model() || h->orientation() != Qt::Horizontal) continue;
        const int margin = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
        const int mark = h->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, h);
        for (int i = 0; i < h->count(); ++i) {
            const QString title = h->model()->headerData(i, Qt::Horizontal).toString();
            const bool sorted = h->isSortIndicatorShown() && h->sortIndicatorSection() == i;
            // The title's width, a margin on each side, and room for the sort mark on the sorted
            // column. Sections are only widened, never narrowed.
            const int needed = h->fontMetrics().horizontalAdvance(title) + 2 * margin +
                               (sorted ? mark + margin : 0);
            if (h->sectionSize(i) < needed) h->resizeSection(i, needed);
        }
    }
}
