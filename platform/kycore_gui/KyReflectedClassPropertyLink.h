#pragma once
// A link from one property of a reflected data source's current object to what
// shows it. It follows the source (every new object, the source going away)
// and hands the value on; with no object it shows nothing. A link belongs to
// its component (the control it writes, a frame, a view): it is a Qt child of
// the component, dies with it and so leaves its source. GUI thread only.
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include "kycore/KyReflectedClassDataSource.h"

class KyReflectedClassPropertyLink : public QObject {
    Q_OBJECT
public:
    KyReflectedClassPropertyLink(QObject* component, const KyString& propertyName);

    const KyString& propertyNameGet() const { return propertyName_; }
    // The property's reflected label, translated; the property name while
    // neither the source's object nor its class table declares one.
    KyString labelGet() const;
    bool visibleGet() const { return visible_; }
    // Shows or hides what the link writes into.
    void visibleSet(bool visible);

    // Binds to the source (null unbinds) and shows its current object's value.
    void sourceSet(KyReflectedClassDataSource* source);
    KyReflectedClassDataSource* sourceGet() const { return source_; }
    // Shows the current object's value again (a value shown in words follows
    // a language switch).
    void refresh();

protected:
    // The property's value of a new object.
    virtual void valueWrite(const KyVariant& value) = 0;
    // No object (or no source): by default the empty value is written.
    virtual void valueClear() { valueWrite(KyVariant()); }
    virtual void doVisibleSet(bool visible) { (void)visible; }

private:
    KyString propertyName_;
    bool visible_ = true;
    QPointer<KyReflectedClassDataSource> source_;
    QMetaObject::Connection changed_;
    QMetaObject::Connection destroyed_;
    KyString errorLast_;  // the last failure to show a value, logged once
};
