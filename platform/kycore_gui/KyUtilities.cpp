#include "kycore_gui/KyUtilities.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QThread>
#include <algorithm>

#include "kycore/KyException.h"
#include "kycore/KyLog.h"
#include "kycore/KyStringI18n.h"
#include "kycore/KyStringIndexedMap.h"
#include "kycore_gui/KyAction.h"
#include "kycore_gui/KyActionList.h"
#include "kycore_gui/KyControl.h"
#include "kycore_gui/KyGlyph.h"
#include "kycore_gui/KyI18nTreeTranslator.h"
#include "kycore_gui/KyImageList.h"
#include "kycore_gui/KyUpdateBracket.h"
#include "kycore_gui/TDlgUserPrompt.h"

namespace {

QPointer<KyImageList> g_defaultImages;  // GUI thread only

bool isGuiThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// image: the default images' picture for it, none when empty.
void promptOpen(const KyString& text, const KyString& caption, const char* image) {
    auto* dlg = new TDlgUserPrompt();
    dlg->releaseOnCloseSet(true);
    dlg->captionSet(caption);
    dlg->imagesSet(g_defaultImages);
    if (*image) dlg->imageNameSet(image);
    dlg->buttonsSet(TDlgUserPrompt::btnsOk);
    dlg->messageSet(text);
    TDlgBase::showModal(dlg, nullptr, {});
}

// Keeps an image button's image fitted to the button as it resizes: as large as asked (its
// image list's size), never larger than the button; without a size asked, as large as the
// button's room. A style's padding is for a text: left to it, a style sheet's padding would
// shrink the image to what a text's padding leaves (a few pixels in a small button), so a
// fitted button has none; the style sheet it had comes back when it is no longer fitted.
class ImageFitter : public QObject {
public:
    static constexpr const char* name = "kyImageFitter";
    ImageFitter(QAbstractButton* b, QSize wanted)
        : QObject(b), wanted_(wanted), sheet_(b->styleSheet()) {
        setObjectName(name);
        b->setStyleSheet(sheet_ + "\nQAbstractButton { padding: 0px; }");
        b->installEventFilter(this);
        fit(b);
    }
    void release(QAbstractButton* b) {
        b->setStyleSheet(sheet_);
        delete this;
    }
    void wantedSet(QAbstractButton* b, QSize wanted) {
        wanted_ = wanted;
        fit(b);
    }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Resize) fit(static_cast<QAbstractButton*>(o));
        return false;
    }

private:
    void fit(QAbstractButton* b) const {
        if (wanted_.isValid() && !wanted_.isEmpty()) {
            b->setIconSize(wanted_.boundedTo(b->size()));
            return;
        }
        const int m = b->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b);
        b->setIconSize(b->size().shrunkBy({m, m, m, m}));
    }

    QSize wanted_;
    QString sheet_;
};

// By name: the fitter is no Qt meta-object class, so findChild<ImageFitter*>
// would take any child of the button (a frame drawn over it) for one.
ImageFitter* imageFitterFind(QAbstractButton* b) {
    return dynamic_cast<ImageFitter*>(
        b->findChild<QObject*>(ImageFitter::name, Qt::FindDirectChildrenOnly));
}

}  // namespace

void KyUtilities::logError(const KyString& text) {
    KyLog::error(text);
}

namespace {

// A prompt with an OK button (captioned `fallback` without a caption), from
// any thread; without a widget application the text goes to the log at that level.
void promptShow(const KyString& text, const KyString& caption, const char* fallback,
                const char* image, KyLog::Level level) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        KyLog::write(level, caption.isEmpty() ? text : caption + ": " + text);
        return;
    }
    if (!isGuiThread()) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [=] { promptShow(text, caption, fallback, image, level); }, Qt::QueuedConnection);
        return;
    }
    try {
        promptOpen(text, caption.isEmpty() ? KyStringI18n::translate(fallback) : caption, image);
    } catch (...) {
        KyLog::error("Could not show the message '%s': %s", text, KyException::currentMessageGet());
    }
}

}  // namespace

void KyUtilities::errorShow(const KyString& text, const KyString& caption) {
    promptShow(text, caption, "Error", "error", KyLog::Error);
}

void KyUtilities::messageShow(const KyString& text, const KyString& caption) {
    promptShow(text, caption, "Message", "", KyLog::Info);
}

void KyUtilities::guarded(const std::function<void()>& step) {
    try {
        step();
    } catch (...) {
        const KyString msg = KyException::currentMessageGet();
        KyLog::error(msg);
        errorShow(msg);
    }
}

void KyUtilities::defaultImagesSet(KyImageList* images) {
    g_defaultImages = images;
}

KyImageList* KyUtilities::defaultImagesGet() {
    return g_defaultImages;
}

int KyUtilities::imageIndexFindByName(const KyImageList* images, const KyString& name) {
    return images ? images->indexOf(name) : -1;
}

int KyUtilities::imageListItemCopyByName(const KyImageList* src, KyImageList* dst,
                                         const KyString& name) {
    const int index = imageIndexFindByName(src, name);
    if (index < 0 || !dst) return -1;
    return dst->add(name, src->iconGet(index), src->sizeGet(index));
}

void KyUtilities::glyphSizeUpdateFromImage(KyGlyph* glyph) {
    const QSize size = glyph ? glyph->imageSizeGet() : QSize();
    if (size.isValid()) glyph->resize(size);
}

void KyUtilities::buttonImgStyleTuneup(QAbstractButton* button, bool fit, int w, int h,
                                       Qt::Alignment align) {
    if (!button) return;
    // Image-only buttons draw their image centred; the alignment asks no more.
    (void)align;
    ImageFitter* fitter = imageFitterFind(button);
    if (fit) {
        if (fitter)
            fitter->wantedSet(button, {w, h});
        else
            new ImageFitter(button, {w, h});
        return;
    }
    if (fitter) fitter->release(button);
    button->setIconSize({w, h});
}

void KyUtilities::danglingUpdateUnlock(QObject* obj) {
    if (!obj) return;
    for (QObject* child : obj->children()) danglingUpdateUnlock(child);
    if (auto* b = dynamic_cast<KyUpdateBracket*>(obj))
        while (b->IsUpdating()) b->EndUpdate();
    auto* w = qobject_cast<QWidget*>(obj);
    // Only the widget's own switch: one off through its parent comes back with the parent.
    if (w && w->testAttribute(Qt::WA_ForceUpdatesDisabled)) w->setUpdatesEnabled(true);
}

void KyUtilities::actionListUpdate(KyActionList* list) {
    if (list) list->update();
}

KyAction* KyUtilities::actionListFind(const KyActionList* list, const KyString& name) {
    return list ? list->actionFind(name) : nullptr;
}

KyAction* KyUtilities::actionMake(KyActionList* list, const char* name, const char* category,
                                  const char* image) {
    auto* a = new KyAction(list, name);
    KyI18nTreeTranslator::textSet(a, "category", category);
    if (image) a->imageIndexSet(imageIndexFindByName(list->imagesGet(), image));
    return a;
}

void KyUtilities::actionTextsTranslate(std::initializer_list<ActionText> texts) {
    for (const ActionText& t : texts) {
        t.action->setText(*t.text ? KyStringI18n::translate(t.text).qt() : QString());
        if (t.hint) t.action->hintSet(KyStringI18n::translate(t.hint).qt());
    }
}

void KyUtilities::styleApply(QWidget* control, QWidget* styledParent, bool all) {
    (void)styledParent;  // the cascade of the sheet reaches the control through its parents
    if (!control) return;
    if (all) {
        KyControl::repolish(control);
        return;
    }
    control->style()->unpolish(control);
    control->style()->polish(control);
    control->update();
}

void KyUtilities::appStyleSheetSet(const KyString& platformFile, const KyString& appFile) {
    QString sheet;
    for (const KyString& path : {platformFile, appFile}) {
        if (path.isEmpty()) continue;
        QFile f(path.qt());
        if (!f.open(QIODevice::ReadOnly)) {
            KyLog::warning("Could not read the style file %s", path);
            continue;
        }
        sheet += QString::fromUtf8(f.readAll()) + QLatin1Char('\n');
    }
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        app->setStyleSheet(sheet);
}

void KyUtilities::formPositionFix(QWidget* form) {
    QScreen* screen = QGuiApplication::screenAt(form->frameGeometry().center());
    if (!screen) screen = form->screen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QSize decor = form->frameGeometry().size() - form->size();
    const QSize fits = area.size() - decor;
    if (form->width() > fits.width() || form->height() > fits.height())
        form->resize(std::min(form->width(), fits.width()),
                     std::min(form->height(), fits.height()));
    const QRect frame = form->frameGeometry();
    const int x = std::clamp(frame.x(), area.left(), area.right() + 1 - frame.width());
    const int y = std::clamp(frame.y(), area.top(), area.bottom() + 1 - frame.height());
    form->move(x, y);
}

QStringList KyUtilities::toStringListI18n(const KyStringIndexedMap& map) {
    QStringList out;
    for (size_t i = 0; i < map.count(); ++i) out << KyStringI18n::translate(map.keyAt(i)).qt();
    return out;
}
