#pragma once
// A non-visual container of components; derived classes build their
// components in the constructor. A QObject, so it can carry signals.
#include <QObject>

#include "kycore/TComponent.h"

class TDataModule : public QObject, public TComponent {
    Q_OBJECT
public:
    explicit TDataModule(TComponent* owner = nullptr) : TComponent(owner) {}
};
