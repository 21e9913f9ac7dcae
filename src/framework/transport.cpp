#include "framework/transport.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QPointer>

#include <dlfcn.h>

#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace fw::transport {

namespace {

Network* load(const QStringList& candidates)
{
    QByteArray errors;
    for (const QString& path : candidates) {
        if (!QFileInfo::exists(path))
            continue;
        void* module = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            errors += dlerror();
            continue;
        }
        if (auto entry = reinterpret_cast<Entry>(dlsym(module, "ombrelux_network")))
            return entry();
        errors += dlerror();
    }
    qWarning().noquote() << "Ombrelux: the network module" << QStringLiteral(OMBRELUX_NETWORK_MODULE_NAME)
                         << "could not be loaded; requests fail." << QString::fromLocal8Bit(errors);
    return nullptr;
}

// Loads the module on a thread of its own and hands it to the work waiting
// for it, on the main thread.
struct Loader final : QObject {
    std::thread thread;
    bool started = false;
    bool loaded = false;
    Network* network = nullptr;
    std::vector<std::pair<QPointer<QObject>, std::function<void(Network*)>>> waiting;

    ~Loader() override
    {
        if (thread.joinable())
            thread.join();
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

} // namespace

void withNetwork(QObject* context, std::function<void(Network*)> work)
{
    static Loader loader;
    if (loader.loaded) {
        work(loader.network);
        return;
    }
    loader.waiting.emplace_back(context, std::move(work));
    if (!loader.started)
        loader.start();
}

} // namespace fw::transport
