#include "kycore_gui/TFmeAppLog.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QDir>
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
#include "kycore_gui/KyPopupMenu.h"
#include "kycore_gui/KyUtilities.h"
#include "kycore_gui/TDlgBrowseForFolder.h"
#include "kycore_gui/KyI18nTreeTranslator.h"

// The shown lines, newest last, at most kLinesKept.
class TFmeAppLog::LinesModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : int(lines_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid()) return {};
        return lines_[size_t(index.row())];
    }

    void append(QStringList lines) {
        if (lines.size() > kLinesKept) lines.remove(0, lines.size() - kLinesKept);
        const int excess = int(lines_.size()) + int(lines.size()) - kLinesKept;
        if (excess > 0) {
            beginRemoveRows({}, 0, excess - 1);
            lines_.erase(lines_.begin(), lines_.begin() + excess);
            endRemoveRows();
        }
        const int first = int(lines_.size());
        beginInsertRows({}, first, first + int(lines.size()) - 1);
        for (QString& l : lines) lines_.push_back(std::move(l));
        endInsertRows();
    }
    void clear() {
        beginResetModel();
        lines_.clear();
        endResetModel();
    }
    QStringList linesGet() const { return {lines_.begin(), lines_.end()}; }

private:
    std::deque<QString> lines_;
};

// Lines from the writing threads wait here for the GUI thread. The sink keeps
// the inbox alive; the frame closes the relay before it goes.
struct TFmeAppLog::Inbox {
    explicit Inbox(QObject* receiver) : relay(receiver) {}
    KyGuiRelay relay;
    std::mutex lock;      // guards pending
    QStringList pending;  // guarded by lock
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
    connect(lv_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { mnu_->popup(lv_->viewport()->mapToGlobal(pos)); });

    // Hooked before the kept entries are read, so that a line written in
    // between is not lost (it may show twice instead).
    std::shared_ptr<Inbox> inbox = inbox_;
    sinkId_ = KyLog::sinkAdd([inbox, this](const KyLog::Entry& e) {
        const QString line = KyLog::lineFormat(e);
        bool first;
        {
            std::lock_guard<std::mutex> l(inbox->lock);
            inbox->pending.push_back(line);
            first = inbox->pending.size() == 1;
        }
        // The first line of a batch schedules the flush; later ones join it.
        // `this` is used only on the GUI thread, while the frame lives.
        if (first) inbox->relay.post([this] { inboxFlush(); });
    });
    QStringList kept;
    for (const KyLog::Entry& e : KyLog::entriesGet()) kept.push_back(KyLog::lineFormat(e));
    linesAppend(std::move(kept));
}

QStringList TFmeAppLog::linesGet() const {
    return model_->linesGet();
}

void TFmeAppLog::linesAppend(QStringList lines) {
    if (lines.isEmpty()) return;
    model_->append(std::move(lines));
    lv_->scrollToBottom();
}

void TFmeAppLog::inboxFlush() {
    QStringList lines;
    {
        std::lock_guard<std::mutex> l(inbox_->lock);
        lines.swap(inbox_->pending);
    }
    linesAppend(std::move(lines));
}

void TFmeAppLog::clear() {
    {
        std::lock_guard<std::mutex> l(inbox_->lock);
        inbox_->pending.clear();
    }
    KyLog::entriesClear();
    model_->clear();
}

KyString TFmeAppLog::save() {
    const QString name =
        "trovik-" + QDateTime::currentDateTime().toString("yyyy-MM-dd_HH-mm-ss") + ".log";
    const QString path = QDir(logFolder_.qt()).filePath(name);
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
    logFolder_ = stream.stringRead("LogFolder", KyPath::stdDocsGet());
}
