/*
 * Shows a combo box of reflected classes above the form of the chosen class, and replaces the form
 * whenever the class or the object changes. classSet and objectSet both lead to formShow. formShow
 * builds the new form, lets prepare_ adjust it, swaps it into the layout, selects its class, posts
 * the change event and signals the size. filling_ silences cbxClass_Change while the pane changes
 * the combo box itself, so only a user's choice makes a new object.
 */
#include "kycore_gui/TFmeReflectedClassConfigPane.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "kycore/FmeReflectedClassConfigPane.h"
#include "kycore/KyEventDispatcher.h"
#include "kycore/KyException.h"
#include "kycore_gui/KyUtilities.h"
#include "kycore_gui/KyI18nTreeTranslator.h"
#include "kycore/KyStringI18n.h"

TFmeReflectedClassConfigPane::TFmeReflectedClassConfigPane(TComponent* owner, QWidget* parent)
    : TFrame(owner, parent), layout_(new QVBoxLayout(this)) {
    heapOwnedSet(false);
    layout_->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout();
    lblClass_ = new QLabel("Class:", this);
    lblClass_->setObjectName("lblClass_");
    cbxClass_ = new QComboBox(this);
    cbxClass_->setObjectName("cbxClass_");
    row->addWidget(lblClass_);
    row->addWidget(cbxClass_, 1);
    layout_->addLayout(row);
    layout_->addStretch(1);
    connect(cbxClass_, &QComboBox::currentIndexChanged, this,
            &TFmeReflectedClassConfigPane::cbxClass_Change);
}

void TFmeReflectedClassConfigPane::classLabelSet(const KyString& text) {
    KyI18nTreeTranslator::textSet(lblClass_, "text", text.qt());
}

void TFmeReflectedClassConfigPane::classesSet(
    const std::vector<std::pair<KyString, KyString>>& classes) {
    // Without filling_, clearing and refilling the list would fire cbxClass_Change and build a
    // form for the first class.
    filling_ = true;
    cbxClass_->clear();
    // The translated text is shown, while the class name is kept as item data for findData and
    // classNamesGet.
    for (const auto& [name, text] : classes) cbxClass_->addItem(KyStringI18n::translate(text).qt(), name.qt());
    filling_ = false;
}

KyStringArray TFmeReflectedClassConfigPane::classNamesGet() const {
    KyStringArray names;
    for (int i = 0; i < cbxClass_->count(); ++i) names.push_back(cbxClass_->itemData(i).toString());
    return names;
}

void TFmeReflectedClassConfigPane::classSet(const KyString& className) {
    auto obj = KyMetaclass::get().objectNew(className).asIntf<KyReflectedClassIntf>();
    if (!obj) throw KyException("The class '%s' makes no configurable object", className);
    formShow(obj);
}

void TFmeReflectedClassConfigPane::objectSet(const KyIntfPtr<KyReflectedClassIntf>& obj) {
    if (!obj) throw KyException("There is no object to configure");
    formShow(obj);
}

KyString TFmeReflectedClassConfigPane::classNameGet() const {
    return form_ ? form_->dataSourceGet()->classNameGet() : KyString();
}

QSize TFmeReflectedClassConfigPane::contentsExtentGet() const {
    return layout_->sizeHint();
}

void TFmeReflectedClassConfigPane::formShow(const KyIntfPtr<KyReflectedClassIntf>& obj) {
    // The new form is built and prepared before the old one goes, so a throw from either leaves
    // the old form shown.
    auto* form = new TFmeReflectedClassConfigForm(this, obj);
    if (prepare_) prepare_(*form);
    if (form_) {
        layout_->removeWidget(form_);
        delete form_;
    }
    form_ = form;
    layout_->insertWidget(1, form_);
    labelsAlign();
    filling_ = true;
    const int index = cbxClass_->findData(classNameGet().qt());
    // A class not yet offered, as objectSet can bring, is appended with its name as text and data
    // and then selected.
    if (index < 0) cbxClass_->addItem(classNameGet().qt(), classNameGet().qt());
    cbxClass_->setCurrentIndex(index < 0 ? cbxClass_->count() - 1 : index);
    filling_ = false;
    KyEventDispatcher::eventPost(FmeReflectedClassConfigPane::category,
                                 FmeReflectedClassConfigPane::fmeReflectedClassConfigPaneChanged,
                                 FmeReflectedClassConfigPane::payload(this, form_));
    const QSize extent = contentsExtentGet();
    emit contentSizeChanged(extent.width(), extent.height());
}

void TFmeReflectedClassConfigPane::showEvent(QShowEvent* event) {
    TFrame::showEvent(event);
    // The fonts are known once shown.
    labelsAlign();
}

void TFmeReflectedClassConfigPane::labelsAlign() {
    if (!form_) return;
    QList<QLabel*> labels = form_->findChildren<QLabel*>();
    labels.append(lblClass_);
    int width = 0;
    for (QLabel* l : labels) {
        l->setMinimumWidth(0);
        l->setMaximumWidth(QWIDGETSIZE_MAX);
        // The widest label sets the width for all of them. For example, labels of 60, 85 and 40
        // pixels all become 85.
        width = std::max(width, l->sizeHint().width());
    }
    for (QLabel* l : labels) l->setFixedWidth(width);
}

void TFmeReflectedClassConfigPane::cbxClass_Change(int index) {
    // Ignored during the pane's own changes, and for index -1 when the list empties.
    if (filling_ || index < 0) return;
    const KyString className = cbxClass_->itemData(index).toString();
    // Choosing the class already shown keeps the current form and its values.
    if (className == classNameGet()) return;
    // A signal handler: the failure is shown, never thrown into Qt.
    KyUtilities::guarded([this, &className] { classSet(className); });
}
