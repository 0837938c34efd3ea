/*
 * Lays out the trimming frame: a data panel with the compensated illuminance and pulsation
 * coefficient over two columns of uncompensated and background values, and a prompt label after it
 * in the same area. Every value view is bound to the trimming live class and gets the frame's
 * source with it. The "eta" link passes the seconds left to the shared prompt helper, which is
 * handed both the prompt and the data panel.
 */
#include "plugins/gry01_plg/views/TFmeGryDataViewNoBgnd.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "coregui/meter/KyMeterBind.h"
#include "coregui/meter/KyMeterI18n.h"
#include "coregui/meter/KyMeterTrimPrompt.h"
#include "coregui/views/TFmeLabelledValueView.h"
#include "kycore_gui/KyClosurePropertyLink.h"
#include "plugins/gry01_plg/views/TDmNodeDataGry.h"
#include "plugins/gry01_plg/views/TFmeGryDataViewStd.h"

namespace {
constexpr int kMargin = 2;   // above and below the rows
constexpr int kSpacing = 3;  // between the rows
}  // namespace

TFmeGryDataViewNoBgnd::TFmeGryDataViewNoBgnd(TComponent* owner) : TFmeDataSourceView(owner) {
    nameSet("FmeGryDataViewNoBgnd");
    // Each "eta" value from the linked source goes to countdownShow.
    linkAdd(
        new KyClosurePropertyLink(this, "eta", [this](const KyVariant& v) { countdownShow(v); }));
    auto* frameLay = new QVBoxLayout(rArea_);
    frameLay->setContentsMargins(0, 0, 0, 0);
    // The readings sit in one widget of their own, so the prompt helper gets them as a single
    // panel.
    layData_ = new QWidget(rArea_);
    layData_->setObjectName("layData_");
    frameLay->addWidget(layData_);
    auto* dataLay = new QVBoxLayout(layData_);
    dataLay->setContentsMargins(4, kMargin, 4, kMargin);
    dataLay->setSpacing(kSpacing);
    viewLux_ = valueAdd(layData_, "viewLux_", "E:");
    viewLux_->setProperty("panelStyle", "labelled_val_view_main");
    viewP_ = valueAdd(layData_, "viewP_", "K<sub>p</sub>:");
    layExtra_ = new QWidget(layData_);
    layExtra_->setObjectName("layExtra_");
    dataLay->addWidget(viewLux_);
    dataLay->addWidget(viewP_);
    // The extra block takes the leftover height (stretch 1), and the two main rows keep their
    // fixed height above it.
    dataLay->addWidget(layExtra_, 1);

    auto* cols = new QHBoxLayout(layExtra_);
    cols->setContentsMargins(0, 0, 0, 0);
    layLeftCol_ = new QWidget(layExtra_);
    layLeftCol_->setObjectName("layLeftCol_");
    layRightCol_ = new QWidget(layExtra_);
    layRightCol_->setObjectName("layRightCol_");
    cols->addWidget(layLeftCol_, 1);
    cols->addWidget(layRightCol_, 1);
    auto* left = new QVBoxLayout(layLeftCol_);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(kSpacing);
    auto* right = new QVBoxLayout(layRightCol_);
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(kSpacing);
    viewOrgLux_ = valueAdd(layLeftCol_, "viewOrgLux_", "E<sub>org</sub>:");
    viewBgndLux_ = valueAdd(layLeftCol_, "viewBgndLux_", "E<sub>bgnd</sub>:");
    viewOrgP_ = valueAdd(layRightCol_, "viewOrgP_", "K<sub>p org</sub>:");
    left->addWidget(viewOrgLux_);
    left->addWidget(viewBgndLux_);
    // The trailing stretches push the rows to the top, so the single right-hand value lines up
    // with the left column's first.
    left->addStretch(1);
    right->addWidget(viewOrgP_);
    right->addStretch(1);

    txtPrompt_ = new QLabel(rArea_);
    txtPrompt_->setObjectName("txtPrompt_");
    txtPrompt_->setTextFormat(Qt::RichText);
    txtPrompt_->setWordWrap(true);
    txtPrompt_->setAlignment(Qt::AlignCenter);
    frameLay->addWidget(txtPrompt_);

    // Four rows of readings, within the content area of a one-cell tile (240
    // high, less its 57 high status strip and its margin); the prompt takes
    // their place while it shows.
    setFixedHeight(4 * TFmeGryDataViewStd::rowHeight + 2 * kMargin + 3 * kSpacing);
    // With rowHeight 40, the height set above comes to 4 × 40 + 2 × 2 + 3 × 3 = 173. Each value is
    // bound to a property of the trimming class; the illuminances share one set of numeric
    // arguments and the coefficients another.
    const KyString cls = TDmNodeDataGry::liveClassNameWoBgnd;
    KyMeterBind::valueBind(viewLux_, cls, "luxStrMulti", 1, 2, 3);
    KyMeterBind::valueBind(viewP_, cls, "kpStrMulti", 0, -1, 1);
    KyMeterBind::valueBind(viewOrgLux_, cls, "luxOrgStrMulti", 1, 2, 3);
    KyMeterBind::valueBind(viewOrgP_, cls, "kpOrgStrMulti", 0, -1, 1);
    KyMeterBind::valueBind(viewBgndLux_, cls, "luxBgndStrMulti", 1, 2, 3);
}

TFmeLabelledValueView* TFmeGryDataViewNoBgnd::valueAdd(QWidget* parent, const char* name,
                                                       const char* label) {
    // The frame is the value view's owner, and its widget parent is then set apart to the panel or
    // column it sits in.
    auto* v = new TFmeLabelledValueView(this);
    v->setParent(parent);
    v->setObjectName(name);
    v->setFixedHeight(TFmeGryDataViewStd::rowHeight);
    // The label markup itself is the translation key in the plug-in's domain.
    v->lbl_->setText(KyMeterI18n::translate(label, TDmNodeDataGry::i18nDomain).qt());
    return v;
}

KyString TFmeGryDataViewNoBgnd::countdownTextGet(unsigned long seconds) {
    return KyMeterTrimPrompt::textGet(seconds, TDmNodeDataGry::i18nDomain);
}

void TFmeGryDataViewNoBgnd::countdownShow(const KyVariant& seconds) {
    // The "eta" value is read as an unsigned 32-bit count of seconds before it goes to the prompt
    // helper.
    KyMeterTrimPrompt::show(txtPrompt_, layData_, seconds.asUInt32(), TDmNodeDataGry::i18nDomain);
}

void TFmeGryDataViewNoBgnd::sourceSet(KyReflectedClassDataSource* source) {
    TFmeDataSourceView::sourceSet(source);
    // The base view takes the source first. Then each of the five value views gets the same
    // source, because they are bound one by one and not through the frame.
    for (auto* v : {viewLux_, viewP_, viewOrgLux_, viewOrgP_, viewBgndLux_}) v->sourceSet(source);
}
