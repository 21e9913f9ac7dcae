/*
 * Timers bind to whichever clock is current when they switch on, and stay bound to it until they
 * switch off or retire. The real clock backs each timer with a precise QTimer, made on first
 * arming and deleted with the timer. The manual clock keeps a list of armed timers with due times
 * and fires them only inside advance(). When a timer fires, a once timer switches itself off and
 * then its action is dispatched.
 */
#include "framework/clock.h"

#include "framework/dispatch.h"

#include <QTimer>

#include <algorithm>

namespace fw {

namespace {
quint64 nextSequence = 0;
RealClock realClock;
// setClock(nullptr) falls back to this real clock.
Clock* currentClock = &realClock;
} // namespace

Clock& clock() { return *currentClock; }
void setClock(Clock* c) { currentClock = c ? c : &realClock; }

Timer::Timer(const QString& name, int mode, int period)
    : name_(name), period_(period), sequence_(nextSequence++)
{
    setMode(mode);
}

Timer::~Timer()
{
    retire();
    delete qtimer_;
}

void Timer::setMode(int mode)
{
    if (retired_ || mode == mode_)
        return;
    mode_ = mode;
    if (mode_ == 0) {
        if (clock_)
            clock_->disarm(*this);
        clock_ = nullptr;
    } else if (!clock_) {
        clock_ = &clock();
        clock_->arm(*this);
    }
}

void Timer::setPeriod(int period)
{
    period_ = period;
    // Rearming restarts the period from the current moment on either clock.
    if (clock_) {
        clock_->disarm(*this);
        clock_->arm(*this);
    }
}

void Timer::retire()
{
    // setMode(0) must run before retired_ is set, because setMode returns early once retired and
    // would leave the timer armed.
    setMode(0);
    retired_ = true;
}

void Timer::fire()
{
    // A once timer is off before its action runs, so the action may switch it on again.
    if (mode_ == 1)
        setMode(0);
    if (onAction)
        dispatch(onAction);
}

void RealClock::arm(Timer& timer)
{
    if (!timer.qtimer_) {
        timer.qtimer_ = new QTimer;
        timer.qtimer_->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer.qtimer_, &QTimer::timeout, [&timer] { timer.fire(); });
    }
    timer.qtimer_->start(timer.period());
}

void RealClock::disarm(Timer& timer)
{
    if (timer.qtimer_)
        timer.qtimer_->stop();
}

ManualClock::~ManualClock()
{
    // Timers still armed forget this clock, so their later setMode does not reach it.
    for (Timer* t : armed_)
        t->clock_ = nullptr;
}

void ManualClock::arm(Timer& timer)
{
    // A period of 0 or less counts as 1 ms, so advance always moves on; now 500 and period 0 give
    // due 501.
    timer.due_ = now_ + std::max(timer.period(), 1);
    if (std::find(armed_.begin(), armed_.end(), &timer) == armed_.end())
        armed_.push_back(&timer);
}

void ManualClock::disarm(Timer& timer)
{
    std::erase(armed_, &timer);
}

bool ManualClock::isDueAt(qint64 moment) const
{
    return std::any_of(armed_.begin(), armed_.end(), [moment](const Timer* t) { return t->due_ == moment; });
}

Timer* ManualClock::next(qint64 until) const
{
    Timer* best = nullptr;
    for (Timer* t : armed_) {
        if (t->due_ > until)
            continue;
        if (!best || t->due_ < best->due_ || (t->due_ == best->due_ && t->sequence_ < best->sequence_))
            best = t;
    }
    return best;
}

void ManualClock::advance(qint64 ms)
{
    const qint64 target = now_ + ms;
    // With a 100 ms repeating timer at now 0, advance(250) fires it at 100 and 200, leaves its due
    // time at 300 and ends at 250; the due time moves before fire() so an action that rearms sets
    // its own.
    while (Timer* t = next(target)) {
        now_ = t->due_;
        t->due_ += std::max(t->period(), 1);
        t->fire();
    }
    now_ = target;
}

} // namespace fw
