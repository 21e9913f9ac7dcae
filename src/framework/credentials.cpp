// libsecret first: GIO's headers use "signals" as a name, which Qt defines as a macro.
// Only its types: the program does not link it (see Secret below).
#include <libsecret/secret.h>

#include "framework/firstframe.h"
#include "framework/loads.h"
#include "framework/services.h"

#include <QObject>

#include <dlfcn.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

namespace fw {

namespace {

// The calls the store makes, found by name in libsecret and the GLib
// libraries it loads.
#define OMBRELUX_SECRET_CALLS(X)                                                                                       \
    X(secret_password_lookupv_binary_sync)                                                                             \
    X(secret_password_storev_sync)                                                                                     \
    X(secret_value_get)                                                                                                \
    X(secret_value_unref)                                                                                              \
    X(g_error_free)                                                                                                    \
    X(g_hash_table_new)                                                                                                \
    X(g_hash_table_insert)                                                                                             \
    X(g_hash_table_unref)                                                                                              \
    X(g_str_hash)                                                                                                      \
    X(g_str_equal)                                                                                                     \
    X(g_cancellable_new)                                                                                               \
    X(g_cancellable_cancel)                                                                                            \
    X(g_object_unref)

// libsecret and its chain (GIO, GObject, ...) are loaded on the store's thread
// when it first has work, not at start-up: loading them would hold the first
// paint. Without them the keyring answers as one that cannot be reached.
struct Secret {
#define OMBRELUX_SECRET_SLOT(f) decltype(&::f) f = nullptr;
    OMBRELUX_SECRET_CALLS(OMBRELUX_SECRET_SLOT)
#undef OMBRELUX_SECRET_SLOT
    bool loaded = false;
};

template <typename F> bool resolve(void* library, const char* name, F& slot)
{
    void* found = dlsym(library, name);
    slot = reinterpret_cast<F>(found);
    return found != nullptr;
}

// Loaded once, kept for the life of the process (GLib's types cannot be unloaded).
const Secret& secretLibrary()
{
    static const Secret loaded = [] {
        Secret s;
        void* library = dlopen("libsecret-1.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return s;
        bool all = true;
#define OMBRELUX_SECRET_RESOLVE(f) all = resolve(library, #f, s.f) && all;
        OMBRELUX_SECRET_CALLS(OMBRELUX_SECRET_RESOLVE)
#undef OMBRELUX_SECRET_RESOLVE
        s.loaded = all;
        return s;
    }();
    return loaded;
}

// Items are found by their attributes alone, also ones a keyring tool made.
const SecretSchema* schema()
{
    static const SecretSchema made = [] {
        SecretSchema s{};
        s.name = "org.ombrelux.Credential";
        s.flags = SECRET_SCHEMA_DONT_MATCH_NAME;
        s.attributes[0] = {"application", SECRET_SCHEMA_ATTRIBUTE_STRING};
        s.attributes[1] = {"name", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return s;
    }();
    return &made;
}

// The attributes that find an item; the table borrows the strings.
GHashTable* attributes(const Secret& api, const QByteArray& app, const QByteArray& key)
{
    GHashTable* table = api.g_hash_table_new(api.g_str_hash, api.g_str_equal);
    api.g_hash_table_insert(table, const_cast<char*>("application"), const_cast<char*>(app.constData()));
    api.g_hash_table_insert(table, const_cast<char*>("name"), const_cast<char*>(key.constData()));
    return table;
}

Credential lookup(const QByteArray& app, const QByteArray& key, GCancellable* cancellable)
{
    const Secret& api = secretLibrary();
    if (!api.loaded)
        return {Credential::Unreadable, {}};
    GError* error = nullptr;
    GHashTable* wanted = attributes(api, app, key);
    SecretValue* value = api.secret_password_lookupv_binary_sync(schema(), wanted, cancellable, &error);
    api.g_hash_table_unref(wanted);
    if (error) {
        // The message may name the item, never its value; it is not shown anywhere.
        api.g_error_free(error);
        return {Credential::Unreadable, {}};
    }
    if (!value)
        return {Credential::Missing, {}};
    gsize length = 0;
    const gchar* bytes = api.secret_value_get(value, &length);
    Credential found {Credential::Found, QString::fromUtf8(bytes, static_cast<qsizetype>(length))};
    api.secret_value_unref(value);
    return found;
}

bool keep(const QByteArray& app, const QByteArray& key, const QByteArray& label, QByteArray& secret,
    GCancellable* cancellable)
{
    const Secret& api = secretLibrary();
    if (!api.loaded)
        return false;
    GError* error = nullptr;
    GHashTable* wanted = attributes(api, app, key);
    const gboolean stored = api.secret_password_storev_sync(
        schema(), wanted, SECRET_COLLECTION_DEFAULT, label.constData(), secret.constData(), cancellable, &error);
    api.g_hash_table_unref(wanted);
    if (error)
        api.g_error_free(error);
    return stored;
}

} // namespace

// The calls wait on the bus (25 s for a service that never answers; finding
// the bus may itself start one), so none runs on the main thread. The thread
// runs them in order, one at a time, so libsecret is never used from two
// threads, and nothing of GIO runs on the main thread before it exists. It
// starts once the first window has painted: it loads libsecret, and the first
// call sets up an encrypted session, costs the first window should not pay.
//
// What the thread uses lives in a Lane that the thread shares: a call that
// never returns (some services complete a dismissed prompt in a way that
// libsecret waits on for good) keeps its thread, and the Lane, to the end of
// the process, while the store itself goes at once.
struct SecretServiceStore::Lane {
    // false: answer as a failure without calling libsecret (no thread could
    // start, or the store is going).
    using Job = std::function<void(bool run)>;

    explicit Lane(const QByteArray& app) : application(app) {}

    const QByteArray application;
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable ended;
    std::deque<Job> jobs;
    // Made on the thread once libsecret is loaded; set under the mutex, and
    // never once stopping is set, so stop() cancels whatever exists.
    GCancellable* cancellable = nullptr;
    QObject* receiver = nullptr; // on the main thread; answers go through it until stop()
    bool stopping = false;
    bool finished = false; // the thread has left run()

    bool going()
    {
        const std::lock_guard lock(mutex);
        return stopping;
    }

    void run()
    {
        // A quit that came before the load could begin loads nothing more.
        if (const auto loading = holdLoads(); !going()) {
            const Secret& api = secretLibrary();
            if (api.loaded) {
                const std::lock_guard lock(mutex);
                if (!stopping)
                    cancellable = api.g_cancellable_new();
            }
        }
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [this] { return stopping || !jobs.empty(); });
                if (stopping)
                    break;
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            job(true);
        }
        const std::lock_guard lock(mutex);
        finished = true;
        ended.notify_all();
    }

    // Hands an answer to the main thread; dropped once the store has stopped.
    void answer(std::function<void()> deliver)
    {
        const std::lock_guard lock(mutex);
        if (receiver)
            QMetaObject::invokeMethod(receiver, std::move(deliver), Qt::QueuedConnection);
    }
};

struct SecretServiceStore::Worker final : QObject {
    std::shared_ptr<Lane> lane;
    std::thread thread;
    bool mayStart = false;   // the first frame is behind, or a value is needed now
    bool startAsked = false; // start() waits for the first frame
    bool failed = false;
    bool stopped = false;

    explicit Worker(const QString& app) : lane(std::make_shared<Lane>(app.toUtf8())) { lane->receiver = this; }

    ~Worker() override { stop(std::chrono::seconds(1)); }

    // Cancels the call in flight, drops the rest and waits for the thread at
    // most the time given; a thread held longer inside libsecret is left to
    // end with the process. Answers stop here.
    bool stop(std::chrono::milliseconds longest)
    {
        if (stopped)
            return true;
        stopped = true;
        GCancellable* inFlight = nullptr;
        std::deque<Lane::Job> dropped;
        {
            const std::lock_guard lock(lane->mutex);
            lane->stopping = true;
            lane->receiver = nullptr;
            inFlight = lane->cancellable;
            dropped.swap(lane->jobs);
        }
        lane->wake.notify_all();
        for (Lane::Job& job : dropped)
            job(false); // answers nothing now; a store's secret is wiped
        if (!thread.joinable())
            return true;
        if (inFlight)
            secretLibrary().g_cancellable_cancel(inFlight); // a call in flight returns at once, as a rule
        bool finished = false;
        {
            std::unique_lock lock(lane->mutex);
            finished = lane->ended.wait_for(lock, longest, [this] { return lane->finished; });
        }
        if (!finished) {
            thread.detach(); // it holds its Lane and the cancellable to the end
            return false;
        }
        thread.join();
        if (inFlight)
            secretLibrary().g_object_unref(inFlight);
        return true;
    }

    void start()
    {
        mayStart = true;
        if (thread.joinable() || failed || stopped)
            return;
        {
            const std::lock_guard lock(lane->mutex);
            if (lane->jobs.empty())
                return;
        }
        try {
            thread = std::thread([lane = lane] { lane->run(); });
        } catch (const std::system_error&) {
            failed = true;
            std::deque<Lane::Job> refused;
            {
                const std::lock_guard lock(lane->mutex);
                refused.swap(lane->jobs);
            }
            for (Lane::Job& job : refused)
                job(false);
        }
    }

    void enqueue(Lane::Job job)
    {
        if (failed || stopped) {
            job(false);
            return;
        }
        {
            const std::lock_guard lock(lane->mutex);
            lane->jobs.push_back(std::move(job));
        }
        lane->wake.notify_one();
        if (mayStart) {
            start();
        } else if (!startAsked) {
            startAsked = true;
            firstframe::later(this, [this] { start(); });
        }
    }
};

SecretServiceStore::SecretServiceStore(const QString& application)
    : worker_(std::make_unique<Worker>(application))
{
}

SecretServiceStore::~SecretServiceStore() = default;

void SecretServiceStore::startNow() { worker_->start(); }

bool SecretServiceStore::stop(std::chrono::milliseconds longest) { return worker_->stop(longest); }

void SecretServiceStore::read(const QString& name, ReadAnswer answer)
{
    Lane* lane = worker_->lane.get();
    worker_->enqueue([lane, key = name.toUtf8(), answer = std::move(answer)](bool run) mutable {
        const Credential found =
            run ? lookup(lane->application, key, lane->cancellable) : Credential {Credential::Unreadable, {}};
        lane->answer([answer = std::move(answer), found] { answer(found); });
    });
}

void SecretServiceStore::store(const QString& name, const QString& value, StoreAnswer answer)
{
    Lane* lane = worker_->lane.get();
    const QString label = QString::fromUtf8(lane->application) + QStringLiteral(": ") + name;
    worker_->enqueue([lane, key = name.toUtf8(), label = label.toUtf8(), secret = value.toUtf8(),
                         answer = std::move(answer)](bool run) mutable {
        const bool stored = run && keep(lane->application, key, label, secret, lane->cancellable);
        secret.fill('\0');
        lane->answer([answer = std::move(answer), stored] { answer(stored); });
    });
}

} // namespace fw
