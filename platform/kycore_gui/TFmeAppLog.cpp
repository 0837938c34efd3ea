/*
 * Shows the application log in a list view and keeps it in step as lines are written. The sink
 * added in init copies each entry, from whatever thread writes it, into the shared Inbox under its
 * mutex. The first entry of a batch posts inboxFlush through the relay, and inboxFlush hands the
 * whole batch to LinesModel. The model trims itself to kLinesKept and formats a line only when the
 * view asks for it. init must run once before anything arrives, and the destructor removes the
 * sink before closing the relay.
 */
#include "kycore_gui/TFmeAppLog.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QListView>
#include <QSaveFile>
#include <QVBoxLayout>
#include <mutex>

#include "kycore/KyException.h"
#include "kycore/KyLog.h"
#include "kycore/KyPath.h"
#include "kycore/KyStreamIntf.h"
#include "kycore/KyStringI18n.h"
#include "kycore_gui/KyAction.h"
#include "kycore_gui/KyActionList.h"
#include "kycore_gui/KyGuiRelay.h"
#include "kycore_gui/KyI18nTreeTranslator.h"
#include "kycore_gui/KyPopupMenu.h"
#include "kycore_gui/KyUtilities.h"
#include "kycore_gui/TDlgBrowseForFolder.h"

// The shown entries, newest last, at most kLinesKept; each line is written in
// the current language when it is shown.
class TFmeAppLog::LinesModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : int(entries_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid()) return {};
        // The text is built on each request rather than stored, which is what lets a language
        // change reach lines already shown.
        return KyLog::lineShownFormat(entries_[size_t(index.row())]).qt();
    }

    void append(std::vector<KyLog::Entry> entries) {
        if (entries.size() > size_t(kLinesKept))
            entries.erase(entries.begin(), entries.end() - kLinesKept);
        // Keeps the newest kLinesKept lines of old and new together. With 5000 kept, 4990 shown
        // and 30 arriving, excess is 20, so rows 0 to 19 go and the 30 land at rows 4970 to 4999.
        const int excess = int(entries_.size()) + int(entries.size()) - kLinesKept;
        if (excess > 0) {
            beginRemoveRows({}, 0, excess - 1);
            entries_.erase(entries_.begin(), entries_.begin() + excess);
            endRemoveRows();
        }
        const int first = int(entries_.size());
        beginInsertRows({}, first, first + int(entries.size()) - 1);
        for (KyLog::Entry& e : entries) entries_.push_back(std::move(e));
        endInsertRows();
    }
    void clear() {
        beginResetModel();
        entries_.clear();
        endResetModel();
    }
    // Every line reads anew (the language changed).
    void linesRenew() {
        // Marking every row changed makes the view ask data again, so each line is reformatted. An
        // empty list is skipped because index(-1) is invalid.
        if (!entries_.empty()) emit dataChanged(index(0), index(int(entries_.size()) - 1));
    }
    QStringList linesGet() const {
        QStringList out;
        out.reserve(qsizetype(entries_.size()));
        for (const KyLog::Entry& e : entries_) out << KyLog::lineShownFormat(e).qt();
        return out;
    }

private:
    std::deque<KyLog::Entry> entries_;
};

// Lines from the writing threads wait here for the GUI thread. The sink keeps
// the inbox alive; the frame closes the relay before it goes.
struct TFmeAppLog::Inbox {
    explicit Inbox(QObject* receiver) : relay(receiver) {}
    KyGuiRelay relay;
    std::mutex lock;                    // guards pending
    std::vector<KyLog::Entry> pending;  // guarded by lock
};

TFmeAppLog::TFmeAppLog(TComponent* owner, QWidget* parent)
    : TFrame(owner, parent), inbox_(std::make_shared<Inbox>(this)) {
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lv_ = new QListView(this);
    lv_->setObjectName("lvLog_");
    lv_->setUniformItemSizes(true);
    lv_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lv_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    model_ = new LinesModel(this);
    lv_->setModel(model_);
    lay->addWidget(lv_);
    logFolder_ = KyPath::stdDocsGet();
}

TFmeAppLog::~TFmeAppLog() {
    // sinkId_ is still 0 when init never ran, and then there is no sink to remove.
    if (sinkId_) KyLog::sinkRemove(sinkId_);
    inbox_->relay.close();
}

void TFmeAppLog::init() {
    actions_ = new KyActionList(this);
    actClear_ = new KyAction(actions_, "actLogClear");
    KyI18nTreeTranslator::textSet(actClear_, "text", "Clear log");
    actClear_->onExecuteSet([this](KyAction*) { clear(); });
    actSave_ = new KyAction(actions_, "actLogSave");
    KyI18nTreeTranslator::textSet(actSave_, "text", "Save log...");
    actSave_->onExecuteSet([this](KyAction*) {
        try {
            save();
        } catch (const KyException& e) {
            KyUtilities::errorShow(e.messageGet());
        }
    });
    actFolder_ = new KyAction(actions_, "actLogFolder");
    KyI18nTreeTranslator::textSet(actFolder_, "text", "Log folder...");
    actFolder_->onExecuteSet([this](KyAction*) { folderChoose(); });

    mnu_ = new KyPopupMenu(this, this);
    for (KyAction* a : {actClear_, actSave_, actFolder_}) mnu_->itemAdd(nullptr, a);
    lv_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The request position is in viewport coordinates, so it is mapped from the viewport.
    connect(lv_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { mnu_->popup(lv_->viewport()->mapToGlobal(pos)); });

    // Hooked before the kept entries are read, so that a line written in
    // between is not lost (it may show twice instead).
    std::shared_ptr<Inbox> inbox = inbox_;
    // Capturing inbox by value keeps the mutex and queue alive for as long as the log keeps this
    // callback.
    sinkId_ = KyLog::sinkAdd([inbox, this](const KyLog::Entry& e) {
        bool first;
        {
            std::lock_guard<std::mutex> l(inbox->lock);
            inbox->pending.push_back(e);
            // Only the line that finds the queue empty posts a flush. inboxFlush empties the
            // queue, so the next line starts a new batch.
            first = inbox->pending.size() == 1;
        }
        // The first line of a batch schedules the flush; later ones join it.
        // `this` is used only on the GUI thread, while the frame lives.
        if (first) inbox->relay.post([this] { inboxFlush(); });
    });
    linesAppend(KyLog::entriesGet());
}

QStringList TFmeAppLog::linesGet() const {
    return model_->linesGet();
}

void TFmeAppLog::linesAppend(std::vector<KyLog::Entry> entries) {
    // A flush can find nothing once clear has emptied pending after a post, and the model cannot
    // insert zero rows.
    if (entries.empty()) return;
    model_->append(std::move(entries));
    lv_->scrollToBottom();
}

void TFmeAppLog::inboxFlush() {
    std::vector<KyLog::Entry> entries;
    {
        std::lock_guard<std::mutex> l(inbox_->lock);
        // The swap takes the batch in constant time, so writing threads wait only for it, not for
        // the model update.
        entries.swap(inbox_->pending);
    }
    linesAppend(std::move(entries));
}

void TFmeAppLog::changeEvent(QEvent* event) {
    TFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) model_->linesRenew();
}

void TFmeAppLog::clear() {
    {
        std::lock_guard<std::mutex> l(inbox_->lock);
        // Dropping pending lines too stops a flush already posted from bringing back lines from
        // before the clear.
        inbox_->pending.clear();
    }
    KyLog::entriesClear();
    model_->clear();
}

KyString TFmeAppLog::save() {
    // Two saves within the same second get the same name, and the second replaces the first's
    // file.
    const QString name =
        "trovik-" + QDateTime::currentDateTime().toString("yyyy-MM-dd_HH-mm-ss") + ".log";
    const QString path = QDir(logFolder_.qt()).filePath(name);
    // QSaveFile replaces the target only on commit, so a failed save leaves an earlier file
    // untouched.
    QSaveFile f(path);
    bool ok = f.open(QIODevice::WriteOnly);
    for (const QString& line : linesGet()) {
        if (!ok) break;
        ok = f.write((line + '\n').toUtf8()) >= 0;
    }
    if (!ok || !f.commit())
        throw KyException("Cannot write the log to %s: %s", KyString(path),
                          KyString(f.errorString()));
    return path;
}

void TFmeAppLog::folderChoose() {
    auto* dlg = new TDlgBrowseForFolder(this);
    dlg->releaseOnCloseSet(true);
    dlg->captionSet(KyStringI18n::translate("Log folder"));
    dlg->rootFoldersSet(KyPath::stdDriveNamesGet());
    dlg->currentFolderSet(logFolder_);
    TDlgBase::showModal(dlg, this, [this](TDlgBase* d, int result, const KyVariant&) {
        if (TDlgBase::isPositive(result))
            logFolder_ = static_cast<TDlgBrowseForFolder*>(d)->currentFolderGet();
    });
}

void TFmeAppLog::settingsSave(KyStreamIntf& stream) const {
    stream.valueWrite("LogFolder", logFolder_);
}

void TFmeAppLog::settingsLoad(KyStreamIntf& stream) {
    // A stream without LogFolder falls back to the documents folder.
    logFolder_ = stream.stringRead("LogFolder", KyPath::stdDocsGet());
}
