// libsecret first: GIO's headers use "signals" as a name, which Qt defines as a macro.
#include <libsecret/secret.h>

#include "framework/services.h"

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

} // namespace

// A process's first call connects to the session bus and agrees on an
// encrypted session with the Secret Service, a key exchange that costs more
// than everything else the call does. A lookup of no item does that beside
// start-up; the first read or store waits for it, so libsecret is never
// called from two threads at once and no event runs while a window waits.
struct SecretServiceStore::WarmUp {
    GCancellable* cancellable = g_cancellable_new();
    std::thread thread;

    explicit WarmUp(const QByteArray& application)
    {
        try {
            thread = std::thread([this, application] {
                SecretValue* none = secret_password_lookup_binary_sync(
                    schema(), cancellable, nullptr, "application", application.constData(), "name", "", nullptr);
                if (none)
                    secret_value_unref(none);
            });
        } catch (const std::system_error&) {
            // No thread: the first call does the work itself.
        }
    }
    ~WarmUp()
    {
        g_cancellable_cancel(cancellable);
        finish();
        g_object_unref(cancellable);
    }
    void finish()
    {
        if (thread.joinable())
            thread.join();
    }
};

SecretServiceStore::SecretServiceStore(const QString& application)
    : application_(application), warmUp_(std::make_unique<WarmUp>(application.toUtf8()))
{
}

SecretServiceStore::~SecretServiceStore() = default;

void SecretServiceStore::ready() { warmUp_->finish(); }

Credential SecretServiceStore::read(const QString& name)
{
    ready();
    const QByteArray app = application_.toUtf8(), key = name.toUtf8();
    GError* error = nullptr;
    SecretValue* value = secret_password_lookup_binary_sync(schema(), nullptr, &error, "application",
                                                            app.constData(), "name", key.constData(), nullptr);
    if (error) {
        // The message may name the item, never its value; it is not shown anywhere.
        g_error_free(error);
        return {Credential::Unreadable, {}};
    }
    if (!value)
        return {Credential::Missing, {}};
    gsize length = 0;
    const gchar* bytes = secret_value_get(value, &length);
    Credential found{Credential::Found, QString::fromUtf8(bytes, static_cast<qsizetype>(length))};
    secret_value_unref(value);
    return found;
}

bool SecretServiceStore::store(const QString& name, const QString& value)
{
    ready();
    const QByteArray app = application_.toUtf8(), key = name.toUtf8();
    const QByteArray label = (application_ + QStringLiteral(": ") + name).toUtf8();
    QByteArray secret = value.toUtf8();
    GError* error = nullptr;
    const gboolean stored =
        secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.constData(), secret.constData(),
                                   nullptr, &error, "application", app.constData(), "name", key.constData(), nullptr);
    secret.fill('\0');
    if (error)
        g_error_free(error);
    return stored;
}

} // namespace fw
