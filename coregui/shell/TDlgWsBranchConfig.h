#pragma once
// The branch dialog: name, description, auto-start and peer-to-peer above the
// connection dialog's channel pane. A channel class that carries one device
// only (its class answers yes for "p2p") forces peer-to-peer on and locks the
// box. The dialog grows and shrinks with the pane. GUI thread only.
#include <memory>

#include "kycomm_gui/TDlgConnectionConfig.h"

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class TFmeReflectedClassConfigForm;

class TDlgWsBranchConfig : public TDlgConnectionConfig {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 30;
    static constexpr int kControlHeightBase = 24;

    explicit TDlgWsBranchConfig(TComponent* owner = nullptr);
    ~TDlgWsBranchConfig() override;

    // The dialog owned by owner (made there on first use), initialised and captioned.
    static TDlgWsBranchConfig* dlgCreate(TComponent* owner, const KyString& caption);
    // For a new branch: auto-start and peer-to-peer on.
    static TDlgWsBranchConfig* add(TComponent* owner);
    static TDlgWsBranchConfig* edit(TComponent* owner);

    void init() override;

    KyString nameGet() const;
    void nameSet(const KyString& name);
    KyString descrGet() const;
    void descrSet(const KyString& descr);
    bool autostartGet() const;
    void autostartSet(bool on);
    bool p2pGet() const;
    // Changes nothing while the channel class locks the box.
    void p2pSet(bool on);

    // Adapts the peer-to-peer box to the class the form configures.
    void onChannelPaneChanged(TFmeReflectedClassConfigForm* form);
    // The height the branch controls take above the pane.
    int branchCtlsHeightGet() const { return branchCtlsHeight_; }

    QWidget* layBranchCtls_ = nullptr;
    QLabel* lblName_ = nullptr;
    QLineEdit* edName_ = nullptr;
    QLabel* lblDescr_ = nullptr;
    QLineEdit* edDescr_ = nullptr;
    QCheckBox* cbxAutoStart_ = nullptr;
    QCheckBox* cbxP2P_ = nullptr;

protected:
    void onPaneSizeChanged(TFmeReflectedClassConfigPane* pane, int width, int height) override;

private:
    class EventSubscriber;
    void branchCtlsMake();
    void ctl_ApplyStyleLookup(QWidget* ctl);

    std::unique_ptr<EventSubscriber> subscriber_;
    int branchCtlsHeight_ = 0;
};
