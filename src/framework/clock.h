#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <vector>

class QTimer;

namespace fw {

class Clock;

// A window's timer: mode 0 (off), 1 (once) or 2 (repeating) and a period in ms.
// Switching on a timer that is already on does not restart its period.
class Timer {
public:
    Timer(const QString& name, int mode, int period);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    const QString& name() const { return name_; }
    int mode() const { return mode_; }
    void setMode(int mode);
    int period() const { return period_; }
    void setPeriod(int period);

    std::function<void()> onAction;

    // Stops the timer for good: its window has closed.
    void retire();

private:
    friend class RealClock;
    friend class ManualClock;
    void fire();

    QString name_;
    int mode_ = 0;
    int period_ = 0;
    bool retired_ = false;
    Clock* clock_ = nullptr;  // the clock the timer is armed on, if any
    quint64 sequence_ = 0;    // creation order, for ties
    qint64 due_ = 0;          // manual clock only
    QTimer* qtimer_ = nullptr; // real clock only
};

// Where timers run. The real clock uses Qt timers; tests use the manual clock.
class Clock {
public:
    virtual ~Clock() = default;
    virtual void arm(Timer& timer) = 0;
    virtual void disarm(Timer& timer) = 0;
};

class RealClock final : public Clock {
public:
    void arm(Timer& timer) override;
    void disarm(Timer& timer) override;
};

// Virtual time that only moves when a test advances it. Due timers fire in
// time order; timers due at the same moment fire in creation order.
class ManualClock final : public Clock {
public:
    ~ManualClock() override;
    void arm(Timer& timer) override;
    void disarm(Timer& timer) override;

    qint64 now() const { return now_; }
    void advance(qint64 ms);
    // Whether a timer is due at this moment: a test waits on it for a timer
    // that the event loop restarts.
    bool isDueAt(qint64 moment) const;

private:
    Timer* next(qint64 until) const;
    std::vector<Timer*> armed_;
    qint64 now_ = 0;
};

Clock& clock();
void setClock(Clock* clock); // nullptr returns to the real clock

} // namespace fw
