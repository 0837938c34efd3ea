#pragma once
// The dialog base: a contents area over a button bar with OK and Cancel, a
// caption and a payload. Dialogs are components (found among their owner's
// components and freed with it) and are never run in a nested event loop:
// showModal opens them modal over the active window (or the main form) and
// returns at once; when the dialog closes, the close handler gets the dialog, the modal
// result and the payload, once. GUI thread only.
#include <QDialog>
#include <QPointer>
#include <functional>

#include "kycore/KyVariant.h"
#include "kycore/TComponent.h"

class KyI18nManagerScope;
class QPushButton;
class QVBoxLayout;

class TDlgBase : public QDialog, public TComponent {
    Q_OBJECT
public:
    // Modal results; the close button and Escape give mrCancel.
    enum ModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };
    using CloseHandler =
        std::function<void(TDlgBase* dlg, int modalResult, const KyVariant& payload)>;
    // A test's stand-in for the user: gets every dialog showModal opens, on
    // the next turn of the event loop, and gives the modal result to close it
    // with (after filling fields if it likes).
    using Responder = std::function<int(TDlgBase& dlg)>;

    explicit TDlgBase(TComponent* owner = nullptr);
    ~TDlgBase() override;

    // OK and Yes.
    static bool isPositive(int modalResult) { return modalResult == mrOk || modalResult == mrYes; }

    // Opens dlg window-modal over the active window, or over the main form
    // when no window is active (a splash never counts), or application-modal
    // while there is no main form. The handler runs when it
    // closes, unless context (when given) has been destroyed by then; its
    // exception is logged and shown in an error box. A dialog that is open
    // already is not shown again (logged). A reused dialog opens with the
    // focus where it had it when new, not where its last use left it.
    static void showModal(TDlgBase* dlg, QObject* context, CloseHandler handler);
    template <class T>
    static void showModal(TDlgBase* dlg, T* obj,
                          void (T::*handler)(TDlgBase*, int, const KyVariant&)) {
        showModal(dlg, obj, [obj, handler](TDlgBase* d, int r, const KyVariant& p) {
            (obj->*handler)(d, r, p);
        });
    }
    static void responderSet(Responder responder);
    // The program's main window, which prompts stand over when no window is
    // active; forgotten when it is freed.
    static void mainFormSet(QWidget* form);

    void captionSet(const KyString& caption);
    KyString captionGet() const;
    void payloadSet(const KyVariant& payload) { payload_ = payload; }
    const KyVariant& payloadGet() const { return payload_; }
    // The text the dialog asks the user about (a prompt's message); empty here.
    virtual KyString messageGet() const { return {}; }

    // The size the dialog is laid out for, and the smallest it may become.
    void clientSizeDesignSet(int width, int height);
    void clientSizeMinSet(int width, int height);
    // Makes the dialog just as high as its contents and buttons need.
    void heightFit();
    // Binds the dialog's texts to the translation manager (KyCoreGui); done
    // by the first showModal when not called before.
    virtual void i18nInit();
    // Freed once it has closed and its handler has run.
    void releaseOnCloseSet(bool on) { releaseOnClose_ = on; }

    void done(int result) override;
    void accept() override { done(mrOk); }
    void reject() override { done(mrCancel); }
    // Closes the dialog as Cancel for the program, which is closing: the
    // user gave no answer, and the close handler can tell by
    // isClosedByProgram.
    void programCancel();
    // The dialog's last close was programCancel's; false again once it is shown.
    bool isClosedByProgram() const { return closedByProgram_; }

    QWidget* layContents_ = nullptr;  // subclasses put their controls here
    QWidget* layBtns_ = nullptr;
    QPushButton* btnOk_ = nullptr;
    QPushButton* btnCancel_ = nullptr;

protected:
    // The vertical layout of layContents_.
    QVBoxLayout* contentsLayoutGet() const;

    KyI18nManagerScope* i18nScope_ = nullptr;

private:
    void onFinished(int result);

    KyVariant payload_;
    CloseHandler handler_;
    QPointer<QObject> context_;
    bool hasContext_ = false;
    bool releaseOnClose_ = false;
    bool i18nBound_ = false;
    bool closedByProgram_ = false;
};
