#pragma once
// Pieces the GUI framework tests share: painted icons, a log capture and an
// event loop that really goes idle.
#include <QEventLoop>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <functional>
#include <vector>

#include "kycore/KyLog.h"

namespace guitest {

// An icon of a filled disc in colour c, with pixmaps of 16 to 48 px.
inline QIcon iconMake(const QColor& c) {
    QIcon icon;
    for (int size : {16, 24, 32, 48}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(c);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(1, 1, size - 2, size - 2));
        icon.addPixmap(pm);
    }
    return icon;
}

// The log lines of one level written while it lives.
class LogCapture {
public:
    explicit LogCapture(KyLog::Level level = KyLog::Error) {
        id_ = KyLog::sinkAdd([this, level](const KyLog::Entry& e) {
            if (e.level == level) lines.push_back(e.text);
        });
    }
    ~LogCapture() { KyLog::sinkRemove(id_); }
    std::vector<KyString> lines;

private:
    int id_;
};

// Runs a real event loop (which goes idle between events) until cond holds
// or timeoutMs pass; returns cond().
inline bool idleLoopUntil(const std::function<bool()>& cond, int timeoutMs = 5000) {
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (cond()) loop.quit();
    });
    poll.start(5);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    if (!cond()) loop.exec();
    return cond();
}

}  // namespace guitest
