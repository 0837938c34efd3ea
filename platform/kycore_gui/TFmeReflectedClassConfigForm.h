#pragma once
// The configuration form of one reflected class: a labelled editor for each
// persistent property (a check box for a flag, an editable list otherwise,
// whose choices the host may give), filled from an object of the class and
// written back into one. Its data source names the class; its metaclass
// answers questions about it. A component of its pane, reached by the pane's
// event as a weak reference, so it is not freed by reference counts.
// GUI thread only.
#include <map>

#include "kycore/KyMetaclass.h"
#include "kycore/KyReflectedClassDataSource.h"
#include "kycore_gui/TFrame.h"

class QFormLayout;

class TFmeReflectedClassConfigForm : public TFrame, public virtual KyBaseIntf {
    Q_OBJECT
public:
    // Editors for the persistent properties of obj's class, showing obj's values.
    TFmeReflectedClassConfigForm(TComponent* owner, const KyIntfPtr<KyReflectedClassIntf>& obj);

    KyReflectedClassDataSource* dataSourceGet() const { return dataSource_; }
    KyMetaclassIntf& metaclassGet() const { return KyMetaclass::get(); }
    const KyStringArray& propertyNamesGet() const { return properties_; }

    // The values an editable list offers; the text shown stays as it is.
    void choicesSet(const KyString& property, const KyStringArray& choices);
    // The editor of a property, null for another name.
    QWidget* editorGet(const KyString& property) const;
    // The value as entered: a flag as bool, anything else as the text typed.
    KyVariant valueGet(const KyString& property) const;
    void valueSet(const KyString& property, const KyVariant& value);
    // Writes the entered values into obj (an object of this class); throws
    // KyException naming the field whose text the property does not take.
    void objectApply(KyReflectedClassIntf& obj) const;

private:
    void editorAdd(const KyReflectedClassIntf& obj, const KyString& property);

    KyReflectedClassDataSource* dataSource_;
    QFormLayout* layout_;
    KyStringArray properties_;
    std::map<KyString, QWidget*> editors_;
};
