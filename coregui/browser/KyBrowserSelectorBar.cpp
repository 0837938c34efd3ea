/*
 * Keeps the browser's three selection boxes and one shared pop-up list in step with the persistent
 * data model. A mouse release on a read-only box, caught by the event filter, opens the pop-up
 * over that box's data set in the model, showing one column and starting on the set's current row.
 * Closing with Select moves that data set to the chosen row, applies the selection from it, then
 * fills the other boxes whose lists hold a single row. The reset actions each clear one selection
 * in the model and its box.
 */
#include "coregui/browser/KyBrowserSelectorBar.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/data/TDmPersistentData.h"
#include "db/TFDMemTable.h"
#include "db/TFDQuery.h"
#include "kycore/KyStringI18n.h"
#include "kycore_gui/KyAction.h"
#include "kycore_gui/KyActionList.h"
#include "kycore_gui/KyUtilities.h"
#include "widgets/KyDataSetGroupModel.h"
#include "widgets/KyExpander.h"

namespace {
KyString tr_(const char* text) {
    return KyStringI18n::translate(text);
}
}  // namespace

// The page owns the bar. Actions are made first because the box rows attach the reset actions and
// the pop-up's buttons are wired to actSelect_ and actCancel_.
KyBrowserSelectorBar::KyBrowserSelectorBar(QWidget* page, KyActionList* acts,
                                           TDmPersistentData* data)
    : QObject(page), acts_(acts), data_(data) {
    setObjectName("selectorBar");
    actionsCreate();
    boxesCreate(page);
    popupCreate(page);
}

void KyBrowserSelectorBar::actionsCreate() {
    using KyUtilities::actionMake;
    using KyUtilities::guarded;
    actSessionReset_ = actionMake(acts_, "actSessionReset_", "Selector", "sessionReset");
    actSessionReset_->onExecuteSet([this](KyAction*) { guarded([this] { sessionReset(); }); });
    // Each reset action is enabled only while the model holds that kind of selection.
    actSessionReset_->onUpdateSet([this](KyAction* a) { a->setEnabled(data_->sessionSelected()); });
    actApplReset_ = actionMake(acts_, "actApplReset_", "Selector", "applianceReset");
    actApplReset_->onExecuteSet([this](KyAction*) {
        guarded([this] {
            data_->applianceSelectionReset();
            pbxAppls_->clear();
        });
    });
    actApplReset_->onUpdateSet([this](KyAction* a) { a->setEnabled(data_->applianceSelected()); });
    actTypeReset_ = actionMake(acts_, "actTypeReset_", "Selector", "typeReset");
    actTypeReset_->onExecuteSet([this](KyAction*) {
        guarded([this] {
            data_->dataTypeSelectionReset();
            pbxDataType_->clear();
        });
    });
    actTypeReset_->onUpdateSet([this](KyAction* a) { a->setEnabled(data_->dataTypeSelected()); });
    actSelect_ = actionMake(acts_, "actSelect_", "Selector", nullptr);
    actSelect_->onExecuteSet([this](KyAction*) { popupClose(true); });
    // Select is enabled only while the list has a current row, and its enabledChanged signal
    // drives the OK button's enabled state.
    actSelect_->onUpdateSet([this](KyAction* a) { a->setEnabled(lv_->currentIndex().isValid()); });
    actCancel_ = actionMake(acts_, "actCancel_", "Selector", nullptr);
    actCancel_->onExecuteSet([this](KyAction*) { popupClose(false); });
}

void KyBrowserSelectorBar::boxesCreate(QWidget* page) {
    gbxDataSelector_ = new KyExpander(page);
    gbxDataSelector_->setObjectName("gbxDataSelector_");
    gbxDataSelector_->contentSizeSet(96);
    auto* grid = new QGridLayout(gbxDataSelector_->contentGet());
    grid->setObjectName("laySelectors_");
    grid->setContentsMargins(4, 2, 4, 2);
    grid->setColumnMinimumWidth(0, 140);
    grid->setColumnStretch(1, 1);
    // Builds one row: a label in the 140-pixel column and a read-only box that acts as a button,
    // with its reset action inside at the right edge. The filter installed on the box turns a
    // mouse release into the matching drop-down.
    auto row = [this, grid](int r, QLabel*& label, const char* labelName, QLineEdit*& box,
                            const char* boxName, KyAction* reset) {
        label = new QLabel(gbxDataSelector_->contentGet());
        label->setObjectName(labelName);
        label->setFixedWidth(140);
        box = new QLineEdit(gbxDataSelector_->contentGet());
        box->setObjectName(boxName);
        box->setReadOnly(true);
        box->setFixedHeight(26);
        box->addAction(reset, QLineEdit::TrailingPosition);
        box->installEventFilter(this);
        grid->addWidget(label, r, 0);
        grid->addWidget(box, r, 1);
        grid->setRowMinimumHeight(r, 30);
    };
    row(0, lblSelSessions_, "lblSelSessions_", pbxSessions_, "pbxSessions_", actSessionReset_);
    row(1, lblAppls_, "lblAppls_", pbxAppls_, "pbxAppls_", actApplReset_);
    row(2, lblType_, "lblType_", pbxDataType_, "pbxDataType_", actTypeReset_);
    gbxDataSelector_->expandedSet(true);
}

void KyBrowserSelectorBar::popupCreate(QWidget* page) {
    // A Qt::Popup frame is a top-level window, so popupOpen places it in global coordinates.
    pop_ = new QFrame(page, Qt::Popup);
    pop_->setObjectName("pop_");
    pop_->setFrameShape(QFrame::StyledPanel);
    auto* popLay = new QVBoxLayout(pop_);
    popLay->setContentsMargins(2, 2, 2, 2);
    pnlPop_ = new QWidget(pop_);
    pnlPop_->setObjectName("pnlPop_");
    popLay->addWidget(pnlPop_);
    auto* lay = new QVBoxLayout(pnlPop_);
    lay->setContentsMargins(0, 0, 0, 0);
    lv_ = new QListView(pnlPop_);
    lv_->setObjectName("lv_");
    lv_->setAlternatingRowColors(true);
    lv_->setWordWrap(true);
    lv_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvModel_ = new KyDataSetGroupModel(lv_);
    lv_->setModel(lvModel_);
    // A double click on a row chooses it, like Select.
    connect(lv_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        if (i.isValid()) popupClose(true);
    });
    lay->addWidget(lv_, 1);
    auto* btns = new QHBoxLayout();
    btns->addStretch(1);
    btnPopOk_ = new QPushButton(pnlPop_);
    btnPopOk_->setObjectName("btnPopOk_");
    btnPopOk_->setDefault(true);
    btnPopCancel_ = new QPushButton(pnlPop_);
    btnPopCancel_->setObjectName("btnPopCancel_");
    for (QPushButton* b : {btnPopOk_, btnPopCancel_}) {
        b->setFixedSize(80, 25);
        btns->addWidget(b);
    }
    connect(btnPopOk_, &QPushButton::clicked, actSelect_, [this] { actSelect_->execute(); });
    connect(btnPopCancel_, &QPushButton::clicked, actCancel_, [this] { actCancel_->execute(); });
    connect(actSelect_, &QAction::enabledChanged, btnPopOk_, &QWidget::setEnabled);
    lay->addLayout(btns);
}

// ---- selection -------------------------------------------------------------------------

void KyBrowserSelectorBar::sessionReset() {
    data_->sessionSelectionReset();
    pbxSessions_->clear();
}

void KyBrowserSelectorBar::allSelectionsReset() {
    pbxSessions_->clear();
    pbxAppls_->clear();
    pbxDataType_->clear();
    data_->allSelectionsReset();
}

void KyBrowserSelectorBar::sessionSelectionApply(int64_t id) {
    // -1 takes the session from the sessions list's current row, where choiceApply has just moved
    // it.
    if (id == -1) id = data_->sessionListSelectionGet();
    data_->sessionSelect(id, true);
    pbxSessions_->setText(data_->sessionStringGet().qt());
}

void KyBrowserSelectorBar::applSelectionApply(const KyString& id) {
    // An empty id likewise takes the appliance at the list's current row.
    data_->applianceSelect(id.isEmpty() ? data_->applianceListSelectionGet() : id, true);
    pbxAppls_->setText(data_->applianceStringGet().qt());
}

void KyBrowserSelectorBar::dataTypeSelectionApply(const KyString& dtable) {
    // The box shows the translated type string, and the handler then gets the type read back from
    // the model after selecting.
    data_->dataTypeSelect(dtable.isEmpty() ? data_->dataTypeListSelectionGet() : dtable, true);
    typeSelectorTranslate();
    if (typeSelected_) typeSelected_(data_->dataTypeGet());
}

// ---- the pop-up list -------------------------------------------------------------------

bool KyBrowserSelectorBar::popupIsOpen() const {
    return pop_->isVisible();
}

void KyBrowserSelectorBar::popupOpen(QWidget* control, TDataSet* ds, const KyString& field) {
    // Only one list is open at a time: an open one closes first without applying.
    if (popupIsOpen()) popupClose(false);
    lvModel_->dataSetSet(ds, {}, {});
    lvModel_->columnsSet({{field, {}}});
    lvModel_->rebuild();
    popupDs_ = ds;
    // The list starts on the data set's current row, as a bound list does.
    const QModelIndex current = lvModel_->index(ds->RecNo() - 1, 0);
    lv_->setCurrentIndex(current);
    if (current.isValid()) lv_->scrollTo(current);
    // Placed just under the control, as wide as it and 200 pixels high.
    pop_->setGeometry(
        QRect(control->mapToGlobal(QPoint(0, control->height())), QSize(control->width(), 200)));
    // Refreshes the actions' enabled states, so Select and the OK button reflect the row just made
    // current before the list shows.
    KyUtilities::actionListUpdate(acts_);
    pop_->show();
}

void KyBrowserSelectorBar::popupClose(bool apply) {
    pop_->hide();
    // exchange clears popupDs_, so a second close finds no data set and applies nothing.
    TDataSet* ds = std::exchange(popupDs_, nullptr);
    // The row is read before listRelease unbinds the model from the data set.
    const int row = lv_->currentIndex().row();
    listRelease();
    // Cancel, a close with no open data set, or no current row ends here without touching the
    // model.
    if (!apply || !ds || row < 0) return;
    KyUtilities::guarded([this, ds, row] { choiceApply(ds, row); });
}

void KyBrowserSelectorBar::choiceApply(TDataSet* ds, int row) {
    // Rows are 0-based and record numbers 1-based: row 2 moves the data set to record 3, and the
    // Apply calls with -1 or an empty id then read the selection from there.
    ds->SetRecNo(row + 1);
    if (ds == data_->qrySessions_) {
        sessionSelectionApply(-1);
        // A chosen session also fills the appliance and data type boxes whose lists then hold one
        // row: for example, one appliance and three types fills only the appliance box.
        if (data_->appliancesCountGet() == 1) applSelectionApply({});
        if (data_->dataTypesCountGet() == 1) dataTypeSelectionApply({});
    } else if (ds == data_->tblApplIds_) {
        // An appliance choice completes only the data type, and a type choice only the appliance;
        // neither picks a session.
        applSelectionApply({});
        if (data_->dataTypesCountGet() == 1) dataTypeSelectionApply({});
    } else if (ds == data_->tblDtables_) {
        dataTypeSelectionApply({});
        if (data_->appliancesCountGet() == 1) applSelectionApply({});
    }
}

void KyBrowserSelectorBar::listRelease() {
    // Unbinds the model from any data set.
    lvModel_->dataSetSet(nullptr, {}, {});
}

void KyBrowserSelectorBar::sessionsDropDown() {
    // An empty list opens nothing, and a click while any pop-up is open only closes it, without
    // applying.
    if (data_->sessionsEmpty()) return;
    if (popupIsOpen()) return popupClose(false);
    popupOpen(pbxSessions_, data_->qrySessions_, "sessionString");
}

void KyBrowserSelectorBar::applsDropDown() {
    if (data_->appliancesEmpty()) return;
    if (popupIsOpen()) return popupClose(false);
    popupOpen(pbxAppls_, data_->tblApplIds_, "tag_value");
}

void KyBrowserSelectorBar::dataTypesDropDown() {
    if (data_->dataTypesEmpty()) return;
    if (popupIsOpen()) return popupClose(false);
    popupOpen(pbxDataType_, data_->tblDtables_, "descriptionI18n");
}

bool KyBrowserSelectorBar::eventFilter(QObject* watched, QEvent* event) {
    // Only mouse releases on the three boxes open lists. The event still goes on to the base
    // filter, so nothing is consumed.
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == pbxSessions_) sessionsDropDown();
        if (watched == pbxAppls_) applsDropDown();
        if (watched == pbxDataType_) dataTypesDropDown();
    }
    return QObject::eventFilter(watched, event);
}

// ---- texts -----------------------------------------------------------------------------

void KyBrowserSelectorBar::textsTranslate() {
    KyUtilities::actionTextsTranslate({
        {actSessionReset_, "Reset session", "Clear current session selection"},
        {actApplReset_, "Reset appliance", "Clear currently selected appliance"},
        {actTypeReset_, "Reset data type", "Clear currently selected data type"},
        {actSelect_, "Select", nullptr},
        {actCancel_, "Cancel", nullptr},
    });
    // The buttons copy the actions' texts, so this must follow actionTextsTranslate.
    btnPopOk_->setText(actSelect_->text());
    btnPopCancel_->setText(actCancel_->text());
    gbxDataSelector_->textSet(tr_("Select data:"));
    lblSelSessions_->setText(tr_("Session:").qt());
    lblAppls_->setText(tr_("Appliance:").qt());
    lblType_->setText(tr_("Data type:").qt());
    pbxSessions_->setPlaceholderText(tr_("Click to select session...").qt());
    pbxAppls_->setPlaceholderText(tr_("Click to select appliance...").qt());
    pbxDataType_->setPlaceholderText(tr_("Click to select data type...").qt());
}

void KyBrowserSelectorBar::typeSelectorTranslate() {
    // Runs on each data type selection, so the box holds the translated type string.
    pbxDataType_->setText(KyStringI18n::translate(data_->dataTypeStringGet()).qt());
}
