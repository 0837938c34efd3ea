/*
 * Builds the base frame for views bound to a reflected data source. Controls are bound through
 * their tag text. `checkCreateRttiLink` parses "name" or "name[index]" and creates either a
 * whole-property link or one entry of a single indexed link per property. All links are held in a
 * map keyed by the hash of the property name. The layout is stored as XML in the settings folder
 * under the view's name and records only the visible flag of the indexed links. `layoutConfigure`
 * opens the config dialog; its OK applies the choices, saves them and rearranges the view.
 * Restyling and language switches are forwarded to `doApplyStyles` and to each link's `refresh`.
 */
#include "coregui/views/TFmeDataSourceView.h"

#include <QEvent>
#include <QVBoxLayout>

#include "core/app/TDmCore.h"
#include "coregui/views/TDlgLabelledValueViewConfig.h"
#include "kycore/KyException.h"
#include "kycore/KyLog.h"
#include "kycore/KyRegEx.h"
#include "kycore/KyStreamXml.h"
#include "kycore_gui/KyControl.h"
#include "kycore_gui/KyRttiPropertyLink.h"
#include "kycore_gui/KyRttiPropertyLinkIndexed.h"

namespace {

// Group 1 the property name, group 2 the optional index.
const KyRegEx& bindingRegEx() {
    // Example: "tAstrMulti[1]" gives group 1 "tAstrMulti" and group 2 "1"; "level" gives an empty
    // group 2.
    static const KyRegEx re("^([_a-zA-Z][_a-zA-Z0-9]*)(?:\\[([0-9]+)\\])?$");
    return re;
}

// Names that can only make a plain file name in the settings folder.
bool isFixedName(const KyString& name) {
    static const KyRegEx re("^[_a-zA-Z][_a-zA-Z0-9]*$");
    const KyRegEx::Match m = re.match(name);
    // The whole name must match, so names like "a/b" or "x.y" are refused, and no path separator
    // or extension can reach the file name.
    return m.matched && m.length == name.length();
}

}  // namespace

TFmeDataSourceView::TFmeDataSourceView(TComponent* owner) : TFrame(owner) {
    resize(252, 70);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    rArea_ = new QFrame(this);
    rArea_->setObjectName("rArea_");
    rArea_->setAttribute(Qt::WA_StyledBackground);
    KyControl::styleLookupSet(rArea_, "srcview");
    root->addWidget(rArea_);
    // The filter catches Polish and StyleChange on the area, so the styles are applied again
    // whenever Qt restyles it.
    rArea_->installEventFilter(this);
}

bool TFmeDataSourceView::eventFilter(QObject* watched, QEvent* e) {
    if (watched == rArea_ && (e->type() == QEvent::Polish || e->type() == QEvent::StyleChange))
        rArea_ApplyStyleLookup(watched);
    return TFrame::eventFilter(watched, e);
}

void TFmeDataSourceView::rArea_ApplyStyleLookup(QObject*) {
    doApplyStyles();
}

void TFmeDataSourceView::sourceSet(KyReflectedClassDataSource* source) {
    for (auto* link : linksGet()) link->sourceSet(source);
}

KyReflectedClassPropertyLink* TFmeDataSourceView::linkFind(const KyString& propertyName) const {
    // `linkAdd` and `linkFind` both key on `hashGet` of the property name.
    auto it = links_.find(propertyName.hashGet());
    // `QPointer` becomes null once its link is destroyed, so a deleted link reads as not found.
    return it == links_.end() ? nullptr : it->second.data();
}

void TFmeDataSourceView::changeEvent(QEvent* event) {
    TFrame::changeEvent(event);
    if (event->type() != QEvent::LanguageChange) return;
    // Links are refreshed only on LanguageChange, after the base class has handled the event.
    for (const auto& [hash, link] : links_)
        if (link) link->refresh();
}

void TFmeDataSourceView::linkAdd(KyReflectedClassPropertyLink* link) {
    // A null link is ignored. A link for a name already held replaces the old map entry, and this
    // call does not delete the old link.
    if (link) links_[link->propertyNameGet().hashGet()] = link;
}

std::vector<KyReflectedClassPropertyLink*> TFmeDataSourceView::linksGet() const {
    std::vector<KyReflectedClassPropertyLink*> out;
    // Entries whose `QPointer` went null are skipped.
    for (const auto& [hash, link] : links_)
        if (link) out.push_back(link);
    return out;
}

void TFmeDataSourceView::checkCreateRttiLink(QObject* control, const KyString& controlProperty) {
    const KyString text = KyControl::tagStringGet(control);
    if (text.isEmpty()) return;
    const KyRegEx::Match m = bindingRegEx().match(text);
    // Text that does not match as a whole, such as "a[x]" or "1abc", creates no link.
    if (!m.matched || m.length != text.length()) return;
    const KyString name = m.group(1);
    // No index: a whole-property link, which replaces any link already held under that name, an
    // indexed one included.
    if (m.group(2).isEmpty()) {
        linkAdd(new KyRttiPropertyLink(name, control, controlProperty));
        return;
    }
    auto* indexed = qobject_cast<KyRttiPropertyLinkIndexed*>(linkFind(name));
    if (!indexed) {
        // A whole link already under that name is replaced by the new indexed link, after the
        // warning.
        if (linkFind(name))
            KyLog::warning("The property '%s' is bound both whole and by index; the index wins",
                           name);
        indexed = new KyRttiPropertyLinkIndexed(name, this);
        linkAdd(indexed);
    }
    // Example: "tAstrMulti[1]" adds index 1 of the tAstrMulti link for this control and property.
    indexed->indexLinkAdd(unsigned(m.group(2).toUInt64()), control, controlProperty);
}

void TFmeDataSourceView::doLayoutSave(const KyIntfPtr<KyStreamIntf>& stream) const {
    for (auto* link : linksGet()) {
        if (!qobject_cast<KyRttiPropertyLinkIndexed*>(link)) continue;
        // One context per indexed property, reused when it already exists in the stream.
        KyStreamContextExistingOrNewScope ctx(*stream, link->propertyNameGet());
        stream->valueWrite("visible", link->visibleGet());
    }
}

void TFmeDataSourceView::doLayoutLoad(const KyIntfPtr<KyStreamIntf>& stream) {
    for (auto* link : linksGet()) {
        if (!qobject_cast<KyRttiPropertyLinkIndexed*>(link)) continue;
        KyStreamContextExistingScope ctx(*stream, link->propertyNameGet());
        // A missing context leaves the link's visibility as it is, and a missing value inside the
        // context reads as true.
        if (ctx.exists()) link->visibleSet(stream->boolRead("visible", true));
    }
}

KyString TFmeDataSourceView::layoutPathGet() const {
    return TDmCore::settingsFolderGet() + nameGet() + ".xml";
}

void TFmeDataSourceView::layoutSave() const {
    if (!isFixedName(nameGet()))
        throw KyException("The layout of the view '%s' cannot be stored: it has no fixed name",
                          nameGet());
    auto stream = KyStreamXml::create(layoutPathGet(), KyStreamIntf::ModeWrite);
    doLayoutSave(stream);
    // The file is written on commit, after every value has been put in the stream.
    stream->commit();
}

void TFmeDataSourceView::layoutLoad() {
    if (!isFixedName(nameGet())) {
        KyLog::warning("The view '%s' has no fixed name: its layout is not loaded", nameGet());
    } else {
        try {
            doLayoutLoad(KyStreamXml::create(layoutPathGet(), KyStreamIntf::ModeRead));
        } catch (...) {
            KyLog::error(
                "Loading the layout of the view '%s': %s. Every element is shown; the file is "
                "left as it is until the layout is configured",
                nameGet(), KyException::currentMessageGet());
        }
    }
    // Runs on every path, so the subclass arranges its elements even when nothing was loaded.
    doLayoutUpdate();
}

void TFmeDataSourceView::layoutConfigure() {
    // The view is both the owner and the subject, so each view finds its own dialog among its
    // components.
    TDlgLabelledValueViewConfig::create(
        this, this, [this](TDlgBase* dlg, int result, const KyVariant& payload) {
            onLayoutCfgClose(dlg, result, payload);
        });
}

void TFmeDataSourceView::onLayoutCfgClose(TDlgBase* dlg, int modalResult, const KyVariant&) {
    if (!TDlgBase::isPositive(modalResult)) return;
    // Apply, then save, then update, so the file records the visibility the frame just set. If
    // `layoutSave` throws, `doLayoutUpdate` does not run.
    static_cast<TDlgLabelledValueViewConfig*>(dlg)->apply();
    layoutSave();
    doLayoutUpdate();
}
