// libsecret first: GIO's headers use "signals" as a name, which Qt defines as a macro.
#include <libsecret/secret.h>

#include "framework/services.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

namespace fw {

namespace {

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

Credential lookup(const QByteArray& app, const QByteArray& key, GCancellable* cancellable)
{
    GError* error = nullptr;
    SecretValue* value = secret_password_lookup_binary_sync(
        schema(), cancellable, &error, "application", app.constData(), "name", key.constData(), nullptr);
    if (error) {
        // The message may name the item, never its value; it is not shown anywhere.
        g_error_free(error);
        return {Credential::Unreadable, {}};
    }
    if (!value)
        return {Credential::Missing, {}};
    gsize length = 0;
    const gchar* bytes = secret_value_get(value, &length);
    Credential found {Credential::Found, QString::fromUtf8(bytes, static_cast<qsizetype>(length))};
    secret_value_unref(value);
    return found;
}

bool keep(const QByteArray& app, const QByteArray& key, const QByteArray& label, QByteArray& secret,
    GCancellable* cancellable)
{
    GError* error = nullptr;
    const gboolean stored = secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.constData(),
        secret.constData(), cancellable, &error, "application", app.constData(), "name", key.constData(), nullptr);
    if (error)
        g_error_free(error);
    return stored;
}

} // namespace

// The calls wait on the bus (25 s for a service that never answers; finding
// the bus may itself start one), so none runs on the main thread. The thread
// runs them in order, one at a time, so libsecret is never used from two
// threads. It starts once the first window has painted: the first call sets
// up an encrypted session, a cost the first window should not pay.
struct SecretServiceStore::Worker final : QObject {
    // false: answer as a failure without calling libsecret (no thread could
    // start).
    using Job = std::function<void(bool run)>;

    const QByteArray application;
    GCancellable* const cancellable = g_cancellable_new();
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> jobs;
    bool stopping = false;
    std::thread thread;
    bool painted = false; // main thread only, as the rest below
    bool failed = false;

    explicit Worker(const QString& app)
        : application(app.toUtf8())
    {
        if (QCoreApplication* qapp = QCoreApplication::instance())
            qapp->installEventFilter(this);
        else
            painted = true; // no windows to wait for
    }

    ~Worker() override
    {
        {
            const std::lock_guard lock(mutex);
            stopping = true;
        }
        g_cancellable_cancel(cancellable); // a call in flight returns at once
        wake.notify_all();
        if (thread.joinable())
            thread.join();
        g_object_unref(cancellable);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !painted) {
            painted = true;
            QCoreApplication::instance()->removeEventFilter(this);
            // After the paint is on screen, not inside it.
            QTimer::singleShot(0, this, [this] { start(); });
        }
        return false;
    }

    void start()
    {
        painted = true;
        if (thread.joinable() || failed)
            return;
        {
            const std::lock_guard lock(mutex);
            if (jobs.empty())
                return;
        }
        try {
            thread = std::thread([this] { run(); });
        } catch (const std::system_error&) {
            failed = true;
            std::deque<Job> refused;
            {
                const std::lock_guard lock(mutex);
                refused.swap(jobs);
            }
            for (Job& job : refused)
                job(false);
        }
    }

    void enqueue(Job job)
    {
        if (failed) {
            job(false);
            return;
        }
        {
            const std::lock_guard lock(mutex);
            jobs.push_back(std::move(job));
        }
        wake.notify_one();
        if (painted)
            start();
    }

    void run()
    {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [this] { return stopping || !jobs.empty(); });
                if (stopping)
                    return;
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            job(true);
        }
    }

    // Hands an answer to the main thread; dropped when the store is gone.
    void answer(std::function<void()> deliver)
    {
        QMetaObject::invokeMethod(this, std::move(deliver), Qt::QueuedConnection);
    }
};

SecretServiceStore::SecretServiceStore(const QString& application)
    : worker_(std::make_unique<Worker>(application))
{
}

SecretServiceStore::~SecretServiceStore() = default;

void SecretServiceStore::startNow() { worker_->start(); }

void SecretServiceStore::read(const QString& name, ReadAnswer answer)
{
    Worker* worker = worker_.get();
    worker->enqueue([worker, key = name.toUtf8(), answer = std::move(answer)](bool run) mutable {
        const Credential found =
            run ? lookup(worker->application, key, worker->cancellable) : Credential {Credential::Unreadable, {}};
        worker->answer([answer = std::move(answer), found] { answer(found); });
    });
}

void SecretServiceStore::store(const QString& name, const QString& value, StoreAnswer answer)
{
    Worker* worker = worker_.get();
    const QString label = QString::fromUtf8(worker->application) + QStringLiteral(": ") + name;
    worker->enqueue([worker, key = name.toUtf8(), label = label.toUtf8(), secret = value.toUtf8(),
                        answer = std::move(answer)](bool run) mutable {
        const bool stored = run && keep(worker->application, key, label, secret, worker->cancellable);
        secret.fill('\0');
        worker->answer([answer = std::move(answer), stored] { answer(stored); });
    });
}

} // namespace fw
