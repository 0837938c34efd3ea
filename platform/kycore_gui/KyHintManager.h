#pragma once
// Hints (tool tips) program-wide: their look and whether they show at all.
// The fill and border colours (ARGB; a border of 0 draws none) and the
// opacity style every tool tip; the shadow and the callout length are kept as
// values only (plain tool tips have neither). Disabled, no tool tip shows;
// status tips still do. One manager is meant to exist at a time.
#include <QObject>
#include <cstdint>

class KyHintManager : public QObject {
    Q_OBJECT
public:
    explicit KyHintManager(QObject* parent = nullptr);
    ~KyHintManager() override;

    bool enabledGet() const { return enabled_; }
    void enabledSet(bool on);

    bool shadowGet() const { return shadow_; }
    void shadowSet(bool on) { shadow_ = on; }
    int calloutLengthGet() const { return calloutLength_; }
    void calloutLengthSet(int length) { calloutLength_ = length; }
    uint32_t borderColorGet() const { return borderColor_; }
    void borderColorSet(uint32_t argb) { borderColor_ = argb; }
    uint32_t fillColorGet() const { return fillColor_; }
    void fillColorSet(uint32_t argb) { fillColor_ = argb; }
    double opacityGet() const { return opacity_; }
    void opacitySet(double opacity) { opacity_ = opacity; }

    // The style sheet a tool tip gets from the colours.
    QString styleSheetGet() const;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    bool enabled_ = true;
    bool shadow_ = false;
    int calloutLength_ = 0;
    uint32_t borderColor_ = 0;
    uint32_t fillColor_ = 0xFFFFFFE1;
    double opacity_ = 1.0;
};
