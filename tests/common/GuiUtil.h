#pragma once
// Helpers for widget tests: a drain that runs the GUI until it is idle, and
// screenshots saved where a person can look at them.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QColor>
#include <QDir>
#include <QEventLoop>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <map>

#include "kycore/KyEventDispatcher.h"

namespace testutil {

// Counts the events Qt delivers on the GUI thread while it is installed.
class EventCounter : public QObject {
public:
    EventCounter() { QCoreApplication::instance()->installEventFilter(this); }
    ~EventCounter() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent*) override {
        ++count;
        return false;
    }
    long count = 0;
};

// Runs rounds of Qt's posted events, deferred deletes and (while events of the
// dispatcher are pending) pumpTick until a round delivers nothing; at most
// maxRounds. True when idle.
inline bool guiDrainWith(const std::function<void()>& pumpTick, int maxRounds) {
    EventCounter events;
    for (int i = 0; i < maxRounds; ++i) {
        const long before = events.count;
        const bool pumped = pumpTick && KyEventDispatcher::hasPending();
        if (pumped) pumpTick();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!pumped && events.count == before) return true;
    }
    return false;
}

inline bool guiDrain(int maxRounds = 1000) {
    return guiDrainWith({}, maxRounds);
}

// With the core's event pump (its real tick handler).
template <class Core>
bool guiDrain(Core& core, int maxRounds = 1000) {
    return guiDrainWith([&core] { core.evtTicker_Timer(nullptr); }, maxRounds);
}

// Runs the event loop until it goes idle once (the moment the action lists
// update their actions, as in the program), then drains what that posted.
// Gives up after timeoutMs. True when the loop went idle.
inline bool idleWait(int timeoutMs = 5000) {
    QEventLoop loop;
    bool idle = false;
    const auto blocked = QObject::connect(QAbstractEventDispatcher::instance(),
                                          &QAbstractEventDispatcher::aboutToBlock, &loop, [&] {
                                              idle = true;
                                              loop.quit();
                                          });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(blocked);
    guiDrain();
    return idle;
}

// The folder of one area's screenshots: build/screenshots/<area>/.
inline QString screenshotFolder(const QString& area) {
    const QString dir = QCoreApplication::applicationDirPath() + "/../screenshots/" + area;
    QDir().mkpath(dir);
    return QDir(dir).absolutePath();
}

// Grabs the widget (shown and laid out first, after the event loop went idle)
// and saves it as <name>.png in the area's folder; returns the picture for the
// test to check.
inline QImage screenshotSave(QWidget* w, const QString& area, const QString& name) {
    if (!w->isVisible()) w->show();
    guiDrain();
    idleWait();
    const QImage img = w->grab().toImage();
    img.save(screenshotFolder(area) + "/" + name + ".png");
    return img;
}

// How many pixels of img differ from its top-left pixel: a picture that
// shows something is not blank.
inline int pixelsUnlikeCorner(const QImage& img) {
    const QRgb corner = img.pixel(0, 0);
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) n += img.pixel(x, y) != corner;
    return n;
}

// Paper and ink: the pixels of every second row and column that are nearly
// white and those that are dark.
struct PaperAndInk {
    int paper = 0;
    int ink = 0;
};
inline PaperAndInk paperAndInkCount(const QImage& img) {
    PaperAndInk n;
    for (int y = 0; y < img.height(); y += 2)
        for (int x = 0; x < img.width(); x += 2) {
            const QColor c = img.pixelColor(x, y);
            n.paper += c.lightness() > 250;
            n.ink += c.lightness() < 80;
        }
    return n;
}

// The most frequent colour of a picture (its background).
inline QRgb backgroundOf(const QImage& img) {
    std::map<QRgb, int> counts;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) ++counts[img.pixel(x, y) & 0xffffff];
    if (counts.empty()) return 0;
    return std::max_element(counts.begin(), counts.end(),
                            [](const auto& a, const auto& b) { return a.second < b.second; })
        ->first;
}

// The pixels of a picture that stand out from its background, whatever their colours (a text,
// dark on light or light on a selection's colour).
inline int inkOf(const QImage& img) {
    const int paper = QColor(backgroundOf(img)).lightness();
    int ink = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            ink += std::abs(QColor(img.pixel(x, y)).lightness() - paper) > 60;
    return ink;
}

}  // namespace testutil
