/*
 * Builds the form used for both the splash and the about box. The constructor deletes any earlier
 * form and registers the new one in FrmSplash, which the destructor clears only while it still
 * points to that form. componentsCreate lays out the picture with the information label over it, a
 * progress text, a busy bar and a hidden Close row. prepare then chooses by mode which of the bar
 * and the Close row is shown and centres the form. In splash mode the text setters paint at once
 * by running the event loop without user input.
 */
#include "app/TFrmSplash.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "kycore/KyStringI18n.h"
#include "kycore/TTimer.h"
#include "kycore_gui/KyControl.h"
#include "kycore_gui/KyUtilities.h"

TFrmSplash* FrmSplash = nullptr;

namespace {
constexpr int kPictureSize = 128;
constexpr const char* kPicture = ":/app/product.svg";
constexpr const char* kProductVersion = "1.3";
constexpr const char* kFrameworkVersion = "1.19.0";
// The maker's web site, a build setting; empty: the block has no link.
constexpr const char* kMakerSite = TROVIK_MAKER_SITE;
}  // namespace

TFrmSplash::TFrmSplash(TComponent* owner, int mode) : TForm(owner), mode_(mode) {
    // Nothing refers to an older form any more: an About after another, or
    // after the splash, would otherwise leak it.
    delete FrmSplash;
    setObjectName("FrmSplash");
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    componentsCreate();
    FrmSplash = this;
}

TFrmSplash::~TFrmSplash() {
    if (FrmSplash == this) FrmSplash = nullptr;
}

void TFrmSplash::componentsCreate() {
    // The fixed size comes from the class constants, 320 by 317.
    setFixedSize(clientWidth, clientHeight);
    auto* formLayout = new QVBoxLayout(this);
    formLayout->setContentsMargins(0, 0, 0, 0);
    // Frameless: a thin line keeps its edge apart from what lies behind.
    auto* area = new QFrame(this);
    area->setFrameShape(QFrame::Box);
    area->setLineWidth(1);
    area_ = area;
    area_->setObjectName("area_");
    formLayout->addWidget(area_);
    auto* areaLayout = new QVBoxLayout(area_);
    areaLayout->setContentsMargins(2, 2, 2, 2);
    areaLayout->setSpacing(0);

    img_ = new QLabel(area_);
    img_->setObjectName("img_");
    // 316 pixels wide: the client width less the area's 2-pixel margins on each side.
    img_->setFixedSize(clientWidth - 4, 225);
    img_->setPixmap(QIcon(kPicture).pixmap(kPictureSize, kPictureSize));
    img_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    areaLayout->addWidget(img_);
    // The information label sits inside the picture label and is pushed right by the stretch, so
    // the text lies over the picture's right side while the pixmap stays on the left.
    auto* imgLayout = new QHBoxLayout(img_);
    imgLayout->setContentsMargins(0, 0, 0, 0);
    imgLayout->addStretch();
    txtInfo_ = new QLabel(img_);
    txtInfo_->setObjectName("txtInfo_");
    txtInfo_->setTextFormat(Qt::RichText);
    txtInfo_->setWordWrap(true);
    txtInfo_->setFixedWidth(184);
    txtInfo_->setOpenExternalLinks(true);
    QFont infoFont = txtInfo_->font();
    infoFont.setPixelSize(14);
    txtInfo_->setFont(infoFont);
    imgLayout->addWidget(txtInfo_);

    txtProgress_ = new QLabel(area_);
    txtProgress_->setObjectName("txtProgress_");
    txtProgress_->setAlignment(Qt::AlignCenter);
    txtProgress_->setWordWrap(true);
    QFont bold = txtProgress_->font();
    bold.setBold(true);
    txtProgress_->setFont(bold);
    KyControl::hitTestSet(txtProgress_, false);
    // Stretch factor 1 gives the progress text whatever height the fixed rows leave.
    areaLayout->addWidget(txtProgress_, 1);

    ani_ = new QProgressBar(area_);
    ani_->setObjectName("ani_");
    ani_->setRange(0, 0);  // no range: a running indicator
    ani_->setTextVisible(false);
    ani_->setFixedHeight(40);
    KyControl::hitTestSet(ani_, false);
    areaLayout->addWidget(ani_);

    layBtn_ = new QWidget(area_);
    layBtn_->setObjectName("layBtn_");
    layBtn_->setFixedHeight(40);
    auto* btnLayout = new QHBoxLayout(layBtn_);
    btnLayout->setContentsMargins(0, 4, 0, 4);
    btnClose_ = new QPushButton(KyStringI18n::translate("Close").qt(), layBtn_);
    btnClose_->setObjectName("btnClose_");
    btnClose_->setFixedSize(107, 32);
    btnClose_->setDefault(true);
    btnLayout->addWidget(btnClose_, 0, Qt::AlignHCenter);
    connect(btnClose_, &QPushButton::clicked, this, &QWidget::close);
    areaLayout->addWidget(layBtn_);
    layBtn_->hide();

    tmr_ = new TTimer(this);
    tmr_->nameSet("tmr_");
    tmr_->enabledSet(false);
    tmr_->intervalSet(closeDelayMs);
    tmr_->preciseSet(true);
    // Made disabled with closeDelayMs; on its first tick tmr_Timer disables it and closes the
    // form.
    tmr_->onTimerSet([this](TComponent* sender) { tmr_Timer(sender); });
}

void TFrmSplash::prepare() {
    infoTextSet(infoTextBuild());
    const bool about = mode_ == modeAbout;
    ani_->setVisible(!about);
    layBtn_->setVisible(about);
    if (!about) {
        // Never the active window: prompts of the start-up go over the main form.
        setAttribute(Qt::WA_ShowWithoutActivating);
        setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    }
    // The form is centred on the primary screen's available area, and formPositionFix runs even
    // when there is no screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    KyUtilities::formPositionFix(this);
}

KyString TFrmSplash::infoTextBuild() {
    const KyString fmt = KyStringI18n::translate(
        "<B>Product:</B> %s<BR/><B>Version:</B> %s<BR/><B>Framework:</B> %s<BR/>"
        "<B>Framework version:</B> %s<BR/>");
    // The whole template is translated first and filled afterwards, so a translation can move the
    // labels but must keep the four %s.
    KyString html = KyString::format(fmt, KyStringI18n::translate("Quarlen"), kProductVersion,
                                     KyStringI18n::translate("KY Framework"), kFrameworkVersion);
    const KyString site = kMakerSite;
    // %1$s uses the site twice, once as the link's target and once as its text; an empty site adds
    // no link.
    if (!site.isEmpty()) html += KyString::format("<A HREF=\"%1$s\">%1$s</A>", site);
    return html;
}

void TFrmSplash::splashShow() {
    auto* form = new TFrmSplash(nullptr, modeSplash);
    form->prepare();
    form->show();
    // Painted right after show, so the splash is on screen before start-up work takes the thread.
    form->paintNow();
}

void TFrmSplash::aboutShow(const KyString& caption) {
    auto* form = new TFrmSplash(nullptr, modeAbout);
    form->prepare();
    form->progressTextSet(caption);
    // Application-modal, yet show() returns at once: the about box stays up until it is closed.
    form->setWindowModality(Qt::ApplicationModal);
    form->show();
    form->btnClose_->setFocus();
}

void TFrmSplash::progressTextSet(const KyString& text) {
    txtProgress_->setText(text.qt());
    if (mode_ == modeSplash) paintNow();
}

void TFrmSplash::infoTextSet(const KyString& html) {
    txtInfo_->setText(html.qt());
    if (mode_ == modeSplash) paintNow();
}

void TFrmSplash::tmr_Timer(TComponent*) {
    // Disabled before the close, so the timer cannot close the form a second time.
    tmr_->enabledSet(false);
    close();
}

void TFrmSplash::keyPressEvent(QKeyEvent* e) {
    // Escape closes only the about box; in splash mode every key goes to TForm.
    if (mode_ == modeAbout && e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    TForm::keyPressEvent(e);
}

void TFrmSplash::paintNow() {
    // Does nothing before the form is shown; leaving out user input keeps clicks and keys from
    // being handled in the middle of a start-up stage.
    if (isVisible()) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
