#include "framework/transport.h"

#include "framework/loads.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QPointer>

#include <dlfcn.h>

#include <atomic>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace fw::transport {

// Loads the module on a thread of its own and hands it to the work waiting
// for it, on the main thread.
struct Loader::State final : QObject {
    std::thread thread;
    std::atomic<bool> ended{false}; // the owner has gone: load nothing more
    bool started = false;
    bool loaded = false;
    Network* network = nullptr;
    std::vector<std::pair<QPointer<QObject>, std::function<void(Network*)>>> waiting;

    Network* load(const QStringList& candidates) const
    {
        QByteArray errors;
        for (const QString& path : candidates) {
            if (!QFileInfo::exists(path))
                continue;
            void* module = nullptr;
            {
                const auto loading = holdLoads();
                if (ended)
                    break;
                module = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
            }
            if (!module) {
                errors += dlerror();
                continue;
            }
            auto entry = reinterpret_cast<Entry>(dlsym(module, "ombrelux_network"));
            if (entry && !ended)
                return entry();
            if (!entry)
                errors += dlerror();
        }
        if (!ended)
            qWarning().noquote() << "Ombrelux: the network module" << QStringLiteral(OMBRELUX_NETWORK_MODULE_NAME)
                                 << "could not be loaded; requests fail." << QString::fromLocal8Bit(errors);
        return nullptr;
    }

    void start()
    {
        started = true;
        // Beside the program first, then where the build put it.
        const QStringList candidates = {
            QCoreApplication::applicationDirPath() + u'/' + QStringLiteral(OMBRELUX_NETWORK_MODULE_NAME),
            QStringLiteral(OMBRELUX_NETWORK_MODULE)};
        try {
            thread = std::thread([this, candidates] {
                pthread_setname_np(pthread_self(), "ombrelux-net");
                Network* result = load(candidates);
                QMetaObject::invokeMethod(this, [this, result] { finish(result); }, Qt::QueuedConnection);
            });
        } catch (const std::system_error&) {
            finish(load(candidates)); // no thread to be had: load it here
        }
    }

    void finish(Network* result)
    {
        if (thread.joinable())
            thread.join();
        network = result;
        loaded = true;
        // Work run here may ask again: it runs at once.
        const auto work = std::exchange(waiting, {});
        for (const auto& [context, then] : work)
            if (context)
                then(network);
    }
};

namespace {
Loader::State* current = nullptr;
} // namespace

Loader::Loader() : state_(std::make_unique<State>()) { current = state_.get(); }

Loader::~Loader()
{
    state_->ended = true;
    if (current == state_.get())
        current = nullptr;
    // A load under way finishes (dlopen cannot be interrupted); nothing after it runs.
    if (state_->thread.joinable())
        state_->thread.join();
}

void withNetwork(QObject* context, std::function<void(Network*)> work)
{
    Loader::State* loader = current;
    if (!loader) { // shut down, or never set up: as a module that cannot be loaded
        QMetaObject::invokeMethod(context, [work = std::move(work)] { work(nullptr); }, Qt::QueuedConnection);
        return;
    }
    if (loader->loaded) {
        work(loader->network);
        return;
    }
    loader->waiting.emplace_back(context, std::move(work));
    if (!loader->started)
        loader->start();
}

} // namespace fw::transport
