#pragma once
// The base of the views that show a reflected data source: its controls carry
// in their TagString the source property they show ("level", or one item of a
// list property: "tAstrMulti[1]"), and the view keeps one link per property
// name, hands the source to all of them at once, and stores which elements the
// user hid in a layout file named after the view. The frame's own TagString
// names the data class of the source it expects. GUI thread only.
#include <QPointer>
#include <map>
#include <vector>

#include "kycore/KyStreamIntf.h"
#include "kycore_gui/KyReflectedClassPropertyLink.h"
#include "kycore_gui/TFrame.h"

class KyReflectedClassDataSource;
class TDlgBase;

class TFmeDataSourceView : public TFrame {
    Q_OBJECT
public:
    explicit TFmeDataSourceView(TComponent* owner = nullptr);

    // Hands the source (null unbinds) to every link, in map order.
    virtual void sourceSet(KyReflectedClassDataSource* source);
    // The visibility of each indexed link, in a context named after its property.
    virtual void doLayoutSave(const KyIntfPtr<KyStreamIntf>& stream) const;
    virtual void doLayoutLoad(const KyIntfPtr<KyStreamIntf>& stream);
    // Runs whenever the view's style is applied; nothing here.
    virtual void doApplyStyles() {}
    // Runs after the layout changed: a subclass rearranges what is visible.
    virtual void doLayoutUpdate() {}

    // The link held for that property name, or null.
    KyReflectedClassPropertyLink* linkFind(const KyString& propertyName) const;
    // Holds the link under its property name, in place of the one held before.
    void linkAdd(KyReflectedClassPropertyLink* link);
    // Creates the link the control's binding text asks for: none for an empty
    // text or one that names no property.
    void checkCreateRttiLink(QObject* control, const KyString& controlProperty);
    // The links, in map order.
    std::vector<KyReflectedClassPropertyLink*> linksGet() const;

    // Opens the dialog that hides and shows the elements of the labelled value
    // views among this view's components.
    void layoutConfigure();
    void onLayoutCfgClose(TDlgBase* dlg, int modalResult, const KyVariant& payload);
    // <settings folder><component name>.xml, shared by the views of one kind and
    // written only when the user configures the layout. Saving throws KyException
    // when the view has no fixed name or the file cannot be written; loading logs a
    // damaged file, keeps every element as it is and leaves the file alone.
    KyString layoutPathGet() const;
    void layoutSave() const;
    void layoutLoad();

    void rArea_ApplyStyleLookup(QObject* sender);

    QFrame* rArea_ = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    // A language switch shows every value again: a value shown in words
    // ("13 с") is written in the new language.
    void changeEvent(QEvent* event) override;

private:
    // Keyed by KyString::hashGet of the property name; a link goes with its component.
    std::map<uint64_t, QPointer<KyReflectedClassPropertyLink>> links_;
};
