#pragma once
// The busy cursor of the data layer: opening a connection, running a
// statement, opening a data set, a script or a backup call begin and end
// around their work. Only calls on the GUI thread count; the hook (which the
// GUI library installs) hears when the first begins and the last ends.
#include <functional>

class TFDGUIxWaitCursor {
public:
    // true: work started; false: all work ended.
    using Hook = std::function<void(bool busy)>;

    // GUI thread only.
    static void hookSet(Hook hook);
    static void begin();
    static void end();

    // begin and end around a block, also when it throws.
    class Scope {
    public:
        Scope() : counted_(beginCounted()) {}
        ~Scope() {
            if (counted_) endCounted();
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        bool counted_;  // begun on the GUI thread: the end needs no second look at the thread
    };

private:
    // begin, telling whether it counted; the end of a begin that counted.
    static bool beginCounted();
    static void endCounted();
};
