/*
 * Builds the filter panel's two commands and its two panes, and keeps the panes' texts in step
 * with the model and the settings file. A pane's change handler is installed only while the panel
 * shows. When it fires, onDataFilterChanged marks that pane's text as the user's own and
 * filtersToModel hands both backends to the model. typeFollow saves the current texts under the
 * old data type, loads the new type's texts with filtersLoading_ set, then passes both filters to
 * the model. dataFiltersSave writes only texts whose kept flag is false, so a stored text that was
 * never loaded stays in the file.
 */
#include "coregui/browser/KyBrowserFilterPanel.h"

#include <QHBoxLayout>
#include <QStringList>
#include <QWidget>

#include "core/data/TDmPersistentData.h"
#include "coregui/browser/KyBrowserSettings.h"
#include "coregui/browser/TFmeDbFilterBuilder.h"
#include "coregui/browser/TFmeDbTagFilterBuilder.h"
#include "kycore/KyException.h"
#include "kycore/KyStreamXml.h"
#include "kycore/KyStringI18n.h"
#include "kycore_gui/KyAction.h"
#include "kycore_gui/KyActionList.h"
#include "kycore_gui/KyUtilities.h"

namespace {
KyString tr_(const char* text) {
    return KyStringI18n::translate(text);
}
}  // namespace

KyBrowserFilterPanel::KyBrowserFilterPanel(TComponent* owner, QWidget* parent, KyActionList* acts,
                                           TDmPersistentData* data)
    : QObject(parent), acts_(acts), data_(data) {
    setObjectName("filterPanelPart");
    actionsCreate();
    panesCreate(owner, parent);
}

void KyBrowserFilterPanel::actionsCreate() {
    // The update handler reads the panel's visibility on every pass, so the check mark follows the
    // panel however it was shown.
    actViewFilter_ = KyUtilities::actionMake(acts_, "actViewFilter_", "View", "filterShow");
    actViewFilter_->setCheckable(true);
    actViewFilter_->onExecuteSet([this](KyAction*) { filterShowToggle(); });
    actViewFilter_->onUpdateSet([this](KyAction* a) { a->setChecked(filterShownGet()); });
    // This check state is read from the model each update, so it follows the model even when the
    // filters are switched elsewhere.
    actViewFilterToggle_ =
        KyUtilities::actionMake(acts_, "actViewFilterToggle_", "View", "filterToggle");
    actViewFilterToggle_->setCheckable(true);
    actViewFilterToggle_->onExecuteSet([this](KyAction*) { filterActiveToggle(); });
    actViewFilterToggle_->onUpdateSet(
        [this](KyAction* a) { a->setChecked(data_->filtersActiveGet()); });
}

void KyBrowserFilterPanel::panesCreate(TComponent* owner, QWidget* parent) {
    filterPanel_ = new QWidget(parent);
    filterPanel_->setObjectName("filterPanel");
    filterPanel_->setFixedHeight(200);
    auto* lay = new QHBoxLayout(filterPanel_);
    lay->setContentsMargins(0, 0, 0, 0);
    // The tag pane takes the remaining constructor arguments as they stand; both panes are owned
    // by owner but parented to the panel.
    tagFilterPane_ = new TFmeDbTagFilterBuilder(owner, "tag_value", "tag_id", "t", filterPanel_);
    tagFilterPane_->nameSet("tagFilterPane");
    tagFilterPane_->setMinimumWidth(300);
    dataFilterPane_ = new TFmeDbFilterBuilder(owner, filterPanel_);
    dataFilterPane_->nameSet("dataFilterPane");
    lay->addWidget(tagFilterPane_);
    // Stretch 1 gives the data pane all width beyond the tag pane's minimum of 300.
    lay->addWidget(dataFilterPane_, 1);
    // The panel starts hidden, so no pane handler is installed until the first filterShowToggle.
    filterPanel_->hide();
}

bool KyBrowserFilterPanel::filterShownGet() const {
    // isHidden reports the panel's own hidden state even while an ancestor is not shown, where
    // isVisible would be false.
    return !filterPanel_->isHidden();
}

void KyBrowserFilterPanel::filterShowToggle() {
    const bool show = !filterShownGet();
    filterPanel_->setVisible(show);
    actViewFilter_->setChecked(show);
    actViewFilter_->imageIndexSet(
        KyUtilities::imageIndexFindByName(acts_->imagesGet(), show ? "filterHide" : "filterShow"));
    actViewFilter_->setText(tr_(show ? "Hide filter" : "Show filter").qt());
    // Applying a pane reaches the model only while the panel shows.
    if (show) {
        dataFilterPane_->onChangeSet([this](TFmeDbFilterBuilder*) { onDataFilterChanged(false); });
        tagFilterPane_->onChangeSet([this](TFmeDbTagFilterBuilder*) { onDataFilterChanged(true); });
    } else {
        // Empty handlers cut the panes off from the model while the panel is hidden.
        dataFilterPane_->onChangeSet({});
        tagFilterPane_->onChangeSet({});
    }
}

void KyBrowserFilterPanel::filterActiveToggle() {
    // The texts are refreshed from the model afterwards, so a toggle the model refused leaves them
    // matching its unchanged state.
    KyUtilities::guarded([this] { data_->filtersActiveSet(!data_->filtersActiveGet()); });
    filterToggleTextUpdate();
}

void KyBrowserFilterPanel::filterToggleTextUpdate() {
    actViewFilterToggle_->setText(
        tr_(data_->filtersActiveGet() ? "Deactivate filter" : "Activate filter").qt());
    actViewFilterToggle_->setChecked(data_->filtersActiveGet());
}

void KyBrowserFilterPanel::onDataFilterChanged(bool tagPane) {
    // Set only during typeFollow, where the panes' notices come from loading stored texts.
    if (filtersLoading_) return;
    (tagPane ? tagFilterStoredKept_ : dataFilterStoredKept_) = false;
    filtersToModel();
}

void KyBrowserFilterPanel::filtersToModel() {
    KyUtilities::guarded([this] {
        data_->filterDataReset(dataFilterPane_->filterBackendGet(),
                               tagFilterPane_->filterBackendGet());
    });
}

// The file is read once and the old texts are written before the model runs a query,
// which may save the page's settings into the same file.
void KyBrowserFilterPanel::typeFollow(const KyString& dtable) {
    // Following the same type again reloads nothing, so the panes keep what the user set.
    if (dtable == filterDtable_) return;
    KyString dataText, tagText;
    bool read = false;
    try {
        auto s = KyStreamXml::create(KyBrowserSettings::pathGet(), KyStreamIntf::ModeRead);
        // The data filter's key carries the type, e.g. "abcdataFilter" for type "abc"; the tag
        // filter's key is shared by every type.
        dataText = s->valueRead(dtable + "dataFilter", KyString()).asString();
        tagText = s->valueRead("dataTagFilter", KyString()).asString();
        read = true;
    } catch (...) {
        KyUtilities::errorShow(KyException::currentMessageGet());
    }
    // Runs while filterDtable_ still names the old type, so the data text is saved under the old
    // key.
    KyBrowserSettings::update([this](KyStreamIntf& s) { dataFiltersSave(s); },
                              "Could not save the data browser's filters: %s");
    filterDtable_ = dtable;
    filtersLoading_ = true;
    // The guard clears filtersLoading_ on every exit from here, exceptions included.
    struct Loading {
        bool& flag;
        ~Loading() { flag = false; }
    } loading{filtersLoading_};
    std::vector<KyDbFilterFieldInfo> infos;
    data_->filterInfosGet(infos);
    dataFilterPane_->filterFieldInfosSet(infos, true);
    // A text that does not load stays stored; the pane shows no filter.
    QStringList errors;
    auto load = [&errors](TFmeDbFilterBuilderBase* pane, const KyString& text, bool& kept) {
        try {
            pane->criteriaStringSet(text);
            kept = false;
        } catch (...) {
            kept = true;
            errors << KyException::currentMessageGet().qt();
        }
    };
    load(dataFilterPane_, dataText, dataFilterStoredKept_);
    load(tagFilterPane_, tagText, tagFilterStoredKept_);
    // Empty panes for a file that could not be read: what it holds was not loaded.
    if (!read) dataFilterStoredKept_ = tagFilterStoredKept_ = true;
    // The model gets the filters even when a text failed; the error list is shown only afterwards.
    filtersToModel();
    if (!errors.isEmpty()) KyUtilities::errorShow(errors.join("\n"));
}

void KyBrowserFilterPanel::dataFiltersSave(KyStreamIntf& s) const {
    // An empty filterDtable_ means no type has been followed yet, so there is no key to write the
    // data text under.
    if (!filterDtable_.isEmpty() && !dataFilterStoredKept_)
        s.valueWrite(filterDtable_ + "dataFilter", dataFilterPane_->criteriaStringGet());
    if (!tagFilterStoredKept_) s.valueWrite("dataTagFilter", tagFilterPane_->criteriaStringGet());
}

void KyBrowserFilterPanel::textsTranslate() {
    actViewFilter_->setText(tr_(filterShownGet() ? "Hide filter" : "Show filter").qt());
    actViewFilter_->hintSet(tr_("Show data filtering panel").qt());
    actViewFilterToggle_->hintSet(tr_("Enable or disable Data filtering").qt());
    tagFilterPane_->titleSet(tr_("Data Tags filter"));
    dataFilterPane_->titleSet(tr_("Data filter"));
    filterToggleTextUpdate();
}
