/*
 * Implements the recording browser and the in-memory credential store. Each store request becomes
 * a closure that carries its answer callback: with held off it runs at once, otherwise it waits in
 * held_ until answerHeld() runs the waiting closures in the order they were asked.
 */
#include "doubles.h"

namespace fw {

bool RecordingBrowser::open(const QString& address)
{
    // An address that isWebAddress() rejects is neither recorded nor reported as opened.
    if (!isWebAddress(address))
        return false;
    addresses.append(address);
    return true;
}

void MemoryCredentialStore::read(const QString& name, ReadAnswer answer)
{
    // The flags and items are read when the closure runs, not when it is queued, so a held read
    // sees changes a test makes before answerHeld().
    auto respond = [this, name, answer = std::move(answer)] {
        if (unreadable)
            answer({Credential::Unreadable, {}});
        else if (const auto found = items.constFind(name); found == items.cend())
            answer({Credential::Missing, {}});
        else
            answer({Credential::Found, *found});
    };
    if (held)
        held_.push_back(std::move(respond));
    else
        respond();
}

void MemoryCredentialStore::store(const QString& name, const QString& value, StoreAnswer answer)
{
    ++stores;
    auto respond = [this, name, value, answer = std::move(answer)] {
        if (!failing)
            items.insert(name, value);
        answer(!failing);
    };
    if (held)
        held_.push_back(std::move(respond));
    else
        respond();
}

void MemoryCredentialStore::answerHeld()
{
    std::vector<std::function<void()>> waiting;
    // Swapping empties held_ first, so a request made from inside an answer waits for the next
    // answerHeld() call instead of joining this loop.
    waiting.swap(held_);
    for (const auto& respond : waiting)
        respond();
}

} // namespace fw
