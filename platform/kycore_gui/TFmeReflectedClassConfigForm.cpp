/*
 * Builds a form layout with one editor for each writable, non-object persistent property of a
 * reflected class, and moves values between those editors and objects. editorAdd looks the
 * property up through the metaclass, picks a check box for bool and an editable combo box
 * otherwise, and records the editor by name. valueGet and valueSet convert by editor kind, and
 * objectApply writes every recorded property back.
 */
#include "kycore_gui/TFmeReflectedClassConfigForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>

#include "kycore/KyClassInfo.h"
#include "kycore/KyException.h"
#include "kycore/KyStringI18n.h"

TFmeReflectedClassConfigForm::TFmeReflectedClassConfigForm(
    TComponent* owner, const KyIntfPtr<KyReflectedClassIntf>& obj)
    : TFrame(owner),
      dataSource_(new KyReflectedClassDataSource(this, obj->typeNameGet())),
      layout_(new QFormLayout(this)) {
    heapOwnedSet(false);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    // The data source gets the object only after every editor exists.
    for (const KyString& p : obj->persistentPropertyNamesGet()) editorAdd(*obj, p);
    dataSource_->objectSet(obj);
}

void TFmeReflectedClassConfigForm::editorAdd(const KyReflectedClassIntf& obj,
                                             const KyString& property) {
    const KyClassInfo* info = metaclassGet().classInfoFind(obj.typeNameGet());
    const KyPropertyInfo* prop = info ? info->propertyFind(property) : nullptr;
    // Unknown, read-only and object-typed properties get no editor and stay out of properties_, so
    // objectApply never writes them.
    if (!prop || !prop->canWrite() || prop->isObjectType()) return;
    KyString label = obj.propertyLabelGet(property);
    if (label.isEmpty()) label = property;
    QWidget* editor = nullptr;
    if (prop->typeNameGet() == "bool") {
        auto* cbx = new QCheckBox(this);
        editor = cbx;
    } else {
        auto* cbx = new QComboBox(this);
        cbx->setEditable(true);
        // Typed text is never added to the list; the value is read from currentText.
        cbx->setInsertPolicy(QComboBox::NoInsert);
        editor = cbx;
    }
    editor->setObjectName(("ed_" + property).qt());
    layout_->addRow(new QLabel(KyStringI18n::translate(label + ":").qt(), this), editor);
    properties_.push_back(property);
    editors_[property] = editor;
    valueSet(property, obj.propertyGet(property));
}

void TFmeReflectedClassConfigForm::choicesSet(const KyString& property,
                                              const KyStringArray& choices) {
    auto* cbx = qobject_cast<QComboBox*>(editorGet(property));
    if (!cbx) return;
    // The typed text is saved and restored because clearing and adding items changes the current
    // item and with it the edit text.
    const QString text = cbx->currentText();
    cbx->clear();
    for (const KyString& c : choices) cbx->addItem(c.qt());
    cbx->setEditText(text);
}

QWidget* TFmeReflectedClassConfigForm::editorGet(const KyString& property) const {
    auto it = editors_.find(property);
    return it == editors_.end() ? nullptr : it->second;
}

KyVariant TFmeReflectedClassConfigForm::valueGet(const KyString& property) const {
    QWidget* editor = editorGet(property);
    // An unknown name, which has no editor, gives an empty variant.
    if (auto* check = qobject_cast<QCheckBox*>(editor)) return KyVariant(check->isChecked());
    if (auto* cbx = qobject_cast<QComboBox*>(editor))
        return KyVariant(KyString(cbx->currentText()));
    return {};
}

void TFmeReflectedClassConfigForm::valueSet(const KyString& property, const KyVariant& value) {
    QWidget* editor = editorGet(property);
    if (auto* check = qobject_cast<QCheckBox*>(editor)) check->setChecked(value.asBool());
    if (auto* cbx = qobject_cast<QComboBox*>(editor)) cbx->setEditText(value.asString().qt());
}

void TFmeReflectedClassConfigForm::objectApply(KyReflectedClassIntf& obj) const {
    for (const KyString& p : properties_) {
        const KyVariant value = valueGet(p);
        try {
            // Values are written in properties_ order. When one fails, those written before it
            // stay changed in obj.
            obj.propertySet(p, value);
        } catch (const KyException&) {
            throw KyException("'%s' is not a valid value for '%s'", value.asString(),
                              obj.propertyLabelGet(p).isEmpty() ? p : obj.propertyLabelGet(p));
        }
    }
}
