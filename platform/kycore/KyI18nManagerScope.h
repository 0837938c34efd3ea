#pragma once
// Binds a component (a module, view or dialog) to the translation manager: on
// every locale change its object tree is re-translated (when the GUI library
// installed a tree translator) and then its strings-updated handler runs, so it
// can re-read the texts it builds in code. GUI thread only.
#include <QObject>
#include <functional>

class KyI18nManager;

class KyI18nManagerScope : public QObject {
    Q_OBJECT
public:
    // Receives the scope that was updated.
    using Handler = std::function<void(QObject* sender)>;

    // `owner` is the component whose texts the scope translates; it also frees
    // the scope (Qt parent ownership).
    explicit KyI18nManagerScope(QObject* owner, KyI18nManager* mgr = nullptr);
    ~KyI18nManagerScope() override;

    // Binds to `mgr` (null unbinds); with `translateNow` the owner is brought to
    // the manager's current locale at once.
    void managerSet(KyI18nManager* mgr, bool translateNow);
    KyI18nManager* managerGet() const { return mgr_; }
    QObject* ownerGet() const { return parent(); }

    void stringsUpdateHandlerSet(Handler handler) { handler_ = std::move(handler); }

    // Re-translates the owner's tree, then calls the handler.
    void stringsUpdate();

private:
    friend class KyI18nManager;
    KyI18nManager* mgr_ = nullptr;  // cleared by the manager when it goes first
    Handler handler_;
};
