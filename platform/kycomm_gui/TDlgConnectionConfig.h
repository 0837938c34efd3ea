#pragma once
// Edits the channel of an I/O master: the channel class (the registered ones),
// then the class's settings in a reflected-class configuration pane, the port
// offered from the class's enumeration and kept exactly as typed. The master
// it gives back is a new, closed one; the master it was filled from is left
// as it was. Derived dialogs add controls above the pane and follow its size
// through onPaneSizeChanged. GUI thread only.
#include <QSize>

#include "kycomm/KyRpcMasterIntf.h"
#include "kycore_gui/TDlgBase.h"

class TFmeReflectedClassConfigForm;
class TFmeReflectedClassConfigPane;

class TDlgConnectionConfig : public TDlgBase {
    Q_OBJECT
public:
    static constexpr int kReplyTimeoutMs = 1000;

    explicit TDlgConnectionConfig(TComponent* owner = nullptr);

    // The registered channel classes, by name: the classes that make objects
    // ("new") and enumerate their ports ("enumerate").
    static KyStringArray channelClassesGet();
    // The speeds offered (any other can be typed).
    static KyStringArray speedsGet();

    // Offers the registered channel classes and shows the default one (the
    // serial port when registered); may run again on a dialog being reused.
    virtual void init();
    // Shows the class and the settings of master's channel (the default class
    // when it has none).
    void masterSet(const KyIntfPtr<KyRpcMasterIntf>& master);
    // A new, closed master on a new channel as configured, with a reply
    // timeout of kReplyTimeoutMs; throws KyException for a setting the
    // channel does not take.
    KyIntfPtr<KyRpcMasterIntf> configuredMasterGet() const;

    // OK with a setting the channel does not take shows the error and keeps
    // the dialog open with what was entered.
    void done(int result) override;

    TFmeReflectedClassConfigPane* paneGet() const { return fmeChannel_; }
    int buttonBarHeightGet() const;
    QSize clientSizeMinGet() const { return minimumSize(); }

protected:
    // The pane asks for width x height now; the dialog grows or shrinks to fit.
    virtual void onPaneSizeChanged(TFmeReflectedClassConfigPane* pane, int width, int height);

    TFmeReflectedClassConfigPane* fmeChannel_ = nullptr;

private:
    void formPrepare(TFmeReflectedClassConfigForm& form) const;
};
