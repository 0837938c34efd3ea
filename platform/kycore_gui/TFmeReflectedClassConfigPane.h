#pragma once
// Configures an object of one of several reflected classes: a list of the
// classes over the configuration form of the chosen one. Each time it shows
// a form for another class, and once each time it is filled, it posts
// "fmeReflectedClassConfigPane" 2 [pane, form] as weak references, so that
// its host adapts to the class; its content size is signalled for the host's
// layout. A component of its host, not freed by reference counts. GUI thread
// only.
#include <functional>

#include "kycore_gui/TFmeReflectedClassConfigForm.h"

class QComboBox;
class QLabel;
class QVBoxLayout;

class TFmeReflectedClassConfigPane : public TFrame, public virtual KyBaseIntf {
    Q_OBJECT
public:
    // Called with each new form, before the pane tells anyone about it.
    using FormPrepare = std::function<void(TFmeReflectedClassConfigForm& form)>;

    explicit TFmeReflectedClassConfigPane(TComponent* owner, QWidget* parent = nullptr);

    void classLabelSet(const KyString& text);
    // The classes offered: [class name, text shown] in the order given. The
    // current form stays until the pane is filled.
    void classesSet(const std::vector<std::pair<KyString, KyString>>& classes);
    KyStringArray classNamesGet() const;
    void formPrepareSet(FormPrepare prepare) { prepare_ = std::move(prepare); }

    // Fills the pane with a new object of the class (made by its class
    // method "new"); throws KyException for a class that cannot be made.
    void classSet(const KyString& className);
    // Fills the pane from obj's class and values (the object is not changed).
    void objectSet(const KyIntfPtr<KyReflectedClassIntf>& obj);
    // The class of the form shown; empty before the pane is filled.
    KyString classNameGet() const;
    TFmeReflectedClassConfigForm* formGet() const { return form_; }
    // The size the pane's contents ask for.
    QSize contentsExtentGet() const;

    QLabel* lblClass_ = nullptr;
    QComboBox* cbxClass_ = nullptr;

signals:
    void contentSizeChanged(int width, int height);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void formShow(const KyIntfPtr<KyReflectedClassIntf>& obj);
    // The class list lines up with the form's fields.
    void labelsAlign();
    void cbxClass_Change(int index);

    QVBoxLayout* layout_;
    TFmeReflectedClassConfigForm* form_ = nullptr;
    FormPrepare prepare_;
    bool filling_ = false;
};
