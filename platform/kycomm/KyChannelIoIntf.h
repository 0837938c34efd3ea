#pragma once
// A byte channel to the instruments (a serial port, an interface device).
// It may be opened on one thread and used or closed on another; a close
// interrupts a read that waits on another thread. The channel classes are
// reflected: their settings ("port", "speed", "device", ...) are persistent
// properties, and "open", "close", "idGet" and "flush" can be called by name.
#include <cstddef>
#include <cstdint>

#include "kycore/KyBaseIntf.h"
#include "kycore/KyBinBuffer.h"
#include "kycore/KyVariant.h"

class KyChannelIoIntf : public virtual KyBaseIntf {
public:
    virtual KyString classNameGet() const = 0;
    // The channel's identity, e.g. "uart:/dev/ttyUSB0" also for a port set
    // as a link to it; the class's idStringFormat of the port name gives the
    // same text. Two channels on one device have one id.
    virtual KyString idGet() const = 0;

    // False when the channel cannot be opened (the reason is in
    // lastErrorGet); true when it is open, also when it already was.
    virtual bool open() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // A port or device is set, so open() can be tried.
    virtual bool isConfigured() const = 0;
    virtual KyString lastErrorGet() const = 0;
    // The last open failed only because another user holds the channel: a
    // later try may succeed.
    virtual bool lastErrorIsBusy() const { return false; }

    // Drops unread input and unsent output.
    virtual void flush() = 0;
    // Sends every byte; throws KyCommException when not open or gone.
    virtual void write(const KyBinBuffer& bytes) = 0;
    // Waits up to timeoutMs for input and returns what is there (at most
    // max bytes); 0 when nothing came in time. Throws KyCommException when
    // the channel is not open, is closed meanwhile, or has vanished.
    virtual size_t read(char* buf, size_t max, int timeoutMs) = 0;
    // Where the bytes a reader awaits stand: none seen yet (an answer not
    // begun), or on the line now (the rest of a frame whose start came).
    enum class Arrival { Awaited, Flowing };
    // As read, for a reader that knows how many bytes it awaits: the wait need
    // not end before `wanted` bytes are there, so a line that delivers them in
    // bursts wakes the reader once, not at every burst; bytes already flowing
    // are given their line time rather than waited for one burst at a time.
    // When the timeout ends first it returns what came (maybe fewer). A
    // channel that cannot wait for a count waits for the first byte.
    virtual size_t readAtLeast(char* buf, size_t max, size_t wanted, int timeoutMs,
                               Arrival arrival) {
        (void)wanted;
        (void)arrival;
        return read(buf, max, timeoutMs);
    }

    // Line speed in baud (for timing; a channel without one gives 0).
    virtual uint32_t speedGet() const = 0;
    virtual void speedSet(uint32_t baud) = 0;
};
