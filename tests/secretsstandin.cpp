// A Secret Service stand-in for the keyring's slow and stuck paths. It owns
// org.freedesktop.secrets on the session bus and behaves as its mode says:
//   silent     drops every call, as a hung daemon: callers wait for their D-Bus time-out
//   slow       a keyring in memory that answers each search and each store after 5 s
//   locked     its collection is locked and the unlock prompt never completes; a
//              dismissed prompt completes as the protocol says (dismissed, empty list)
//   dismissed  as locked, but a dismissed prompt completes with a string result,
//              as some services do
// Only plain sessions are offered. Everything runs on the main loop.
#include <gio/gio.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Mode sets the behaviour for the whole run: main sets it once from its first argument, before the
// filter takes any call, and every handler reads it.
enum class Mode { Silent, Slow, Locked, Dismissed };
Mode mode = Mode::Silent;
// Session bus connection, set in main before the filter is added; reply, refuse and
// completeDismissed all send on it.
GDBusConnection* bus = nullptr;

// Every path the service answers for lies under /org/freedesktop/secrets, the prefix takeCalls
// checks before it answers anything.
constexpr const char* collectionPath = "/org/freedesktop/secrets/collection/login";
constexpr const char* sessionPath = "/org/freedesktop/secrets/session/s1";
constexpr const char* promptPath = "/org/freedesktop/secrets/prompt/p1";
// Delay in milliseconds that slow mode puts before answering SearchItems and CreateItem, passed to
// g_timeout_add.
constexpr guint slowMs = 5000;

// One stored secret: SearchItems matches on its attributes, and CreateItem replaces an item whose
// attributes are equal to the new ones; the secret keeps the raw bytes the client sent.
struct Item {
    std::map<std::string, std::string> attributes;
    std::string label;
    std::string secret;
};
// A std::map sorts its keys as strings, so item lists come out in that order: "/10" sorts before
// "/2".
std::map<std::string, Item> items; // by object path
// Numbers new item paths: the first is collectionPath + "/1", the next "/2"; it never goes down,
// even when an item is replaced in place.
int itemsMade = 0;

// Both prompt modes present a locked collection, so every lock check goes through here.
bool locked() { return mode == Mode::Locked || mode == Mode::Dismissed; }

// Copies an a{ss} dictionary into a map; if a key appears twice, the later value wins.
std::map<std::string, std::string> attributesOf(GVariant* dictionary)
{
    std::map<std::string, std::string> found;
    GVariantIter iter;
    const char* key = nullptr;
    const char* value = nullptr;
    g_variant_iter_init(&iter, dictionary);
    while (g_variant_iter_next(&iter, "{&s&s}", &key, &value))
        found[key] = value;
    return found;
}

// Builds a floating "ao" array; an empty vector gives the empty list that a Completed signal and
// an unlocked search send.
GVariant* pathList(const std::vector<std::string>& paths)
{
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("ao"));
    for (const std::string& path : paths)
        g_variant_builder_add(&builder, "o", path.c_str());
    return g_variant_builder_end(&builder);
}

// Serves both GetAll and Get: an unknown interface, or an Item interface on a path not in items,
// yields an empty a{sv}; Created and Modified are always 0 and Locked follows the mode.
GVariant* properties(const char* interface, const char* path)
{
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("a{sv}"));
    if (std::strcmp(interface, "org.freedesktop.Secret.Service") == 0) {
        g_variant_builder_add(&builder, "{sv}", "Collections", pathList({collectionPath}));
    } else if (std::strcmp(interface, "org.freedesktop.Secret.Collection") == 0) {
        std::vector<std::string> paths;
        for (const auto& [itemPath, item] : items)
            paths.push_back(itemPath);
        g_variant_builder_add(&builder, "{sv}", "Items", pathList(paths));
        g_variant_builder_add(&builder, "{sv}", "Label", g_variant_new_string("Login"));
        g_variant_builder_add(&builder, "{sv}", "Locked", g_variant_new_boolean(locked()));
        g_variant_builder_add(&builder, "{sv}", "Created", g_variant_new_uint64(0));
        g_variant_builder_add(&builder, "{sv}", "Modified", g_variant_new_uint64(0));
    } else if (std::strcmp(interface, "org.freedesktop.Secret.Item") == 0 && items.count(path)) {
        const Item& item = items[path];
        GVariantBuilder attributes;
        g_variant_builder_init(&attributes, G_VARIANT_TYPE("a{ss}"));
        for (const auto& [key, value] : item.attributes)
            g_variant_builder_add(&attributes, "{ss}", key.c_str(), value.c_str());
        g_variant_builder_add(&builder, "{sv}", "Attributes", g_variant_builder_end(&attributes));
        g_variant_builder_add(&builder, "{sv}", "Label", g_variant_new_string(item.label.c_str()));
        g_variant_builder_add(&builder, "{sv}", "Locked", g_variant_new_boolean(locked()));
        g_variant_builder_add(&builder, "{sv}", "Created", g_variant_new_uint64(0));
        g_variant_builder_add(&builder, "{sv}", "Modified", g_variant_new_uint64(0));
    }
    return g_variant_builder_end(&builder);
}

// Builds the (session, parameters, value, content type) struct of a plain session: empty
// parameters and the bytes as stored.
GVariant* encodedSecret(const std::string& secret)
{
    return g_variant_new("(o@ay@ays)", sessionPath,
        g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, "", 0, 1),
        g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, secret.data(), secret.size(), 1), "text/plain");
}

// A null body gives an empty return, which Set, Prompt and Dismiss use; the floating body is taken
// over by the message.
void reply(GDBusMessage* call, GVariant* body)
{
    GDBusMessage* answer = g_dbus_message_new_method_reply(call);
    g_dbus_message_set_body(answer, body);
    g_dbus_connection_send_message(bus, answer, G_DBUS_SEND_MESSAGE_FLAGS_NONE, nullptr, nullptr);
    g_object_unref(answer);
}

void refuse(GDBusMessage* call, const char* name, const char* text)
{
    GDBusMessage* answer = g_dbus_message_new_method_error_literal(call, name, text);
    g_dbus_connection_send_message(bus, answer, G_DBUS_SEND_MESSAGE_FLAGS_NONE, nullptr, nullptr);
    g_object_unref(answer);
}

// A prompt ends only when it is dismissed; the result says how it ends.
void completeDismissed()
{
    // Completed carries (dismissed, result): locked mode puts an empty object path list in the
    // variant and dismissed mode an empty string, so a client must handle both types.
    GVariant* result = mode == Mode::Dismissed ? g_variant_new_string("") : pathList({});
    g_dbus_connection_emit_signal(bus, nullptr, promptPath, "org.freedesktop.Secret.Prompt", "Completed",
        g_variant_new("(bv)", TRUE, result), nullptr);
}

// An item matches when each asked attribute is present with an equal value: a query {service: x}
// finds an item {service: x, user: y} but not {service: z}; an empty query matches every item.
void search(GDBusMessage* call, GVariant* body)
{
    GVariant* wanted = g_variant_get_child_value(body, 0);
    const std::map<std::string, std::string> asked = attributesOf(wanted);
    g_variant_unref(wanted);
    std::vector<std::string> found;
    for (const auto& [path, item] : items) {
        bool all = true;
        for (const auto& [key, value] : asked) {
            const auto at = item.attributes.find(key);
            all = all && at != item.attributes.end() && at->second == value;
        }
        if (all)
            found.push_back(path);
    }
    // A locked keyring cannot tell what it holds: every search finds one locked item.
    if (locked())
        reply(call, g_variant_new("(@ao@ao)", pathList({}), pathList({std::string(collectionPath) + "/0"})));
    else
        reply(call, g_variant_new("(@ao@ao)", pathList(found), pathList({})));
}

// When locked, nothing is stored and the reply is item "/" with the prompt path; otherwise
// attributes and label come from the properties dictionary.
void createItem(GDBusMessage* call, GVariant* body)
{
    if (locked()) {
        reply(call, g_variant_new("(oo)", "/", promptPath));
        return;
    }
    GVariant* props = g_variant_get_child_value(body, 0);
    GVariant* secret = g_variant_get_child_value(body, 1);
    Item made;
    if (GVariant* attributes = g_variant_lookup_value(props, "org.freedesktop.Secret.Item.Attributes",
            G_VARIANT_TYPE("a{ss}"))) {
        made.attributes = attributesOf(attributes);
        g_variant_unref(attributes);
    }
    const char* label = nullptr;
    if (g_variant_lookup(props, "org.freedesktop.Secret.Item.Label", "&s", &label))
        made.label = label;
    // Child 2 of the (oayays) secret struct is the value bytes; parameters and content type are
    // not read.
    GVariant* value = g_variant_get_child_value(secret, 2);
    gsize size = 0;
    const void* bytes = g_variant_get_fixed_array(value, &size, 1);
    made.secret.assign(static_cast<const char*>(bytes), size);
    g_variant_unref(value);
    g_variant_unref(secret);
    g_variant_unref(props);

    // An item whose attributes equal the new ones exactly is overwritten at its path whatever the
    // call's third argument is; if several match, the last in path order wins; otherwise a new
    // numbered path is made.
    std::string path;
    for (const auto& [itemPath, item] : items)
        if (item.attributes == made.attributes)
            path = itemPath;
    if (path.empty())
        path = std::string(collectionPath) + "/" + std::to_string(++itemsMade);
    items[path] = made;
    reply(call, g_variant_new("(oo)", path.c_str(), "/"));
}

// Unknown paths are skipped without error, and a locked keyring answers an empty dictionary
// instead of refusing.
void getSecrets(GDBusMessage* call, GVariant* body)
{
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("a{o(oayays)}"));
    if (!locked()) {
        GVariantIter iter;
        const char* path = nullptr;
        GVariant* paths = g_variant_get_child_value(body, 0);
        g_variant_iter_init(&iter, paths);
        while (g_variant_iter_next(&iter, "&o", &path))
            if (items.count(path))
                g_variant_builder_add(&builder, "{o@(oayays)}", path, encodedSecret(items[path].secret));
        g_variant_unref(paths);
    }
    reply(call, g_variant_new("(@a{o(oayays)})", g_variant_builder_end(&builder)));
}

// Dispatch goes by member name alone, not by interface; the object path only matters for
// properties and GetSecret.
void answer(GDBusMessage* call)
{
    // A message may have no member; the empty string then falls through to UnknownMethod.
    const std::string member = g_dbus_message_get_member(call) ? g_dbus_message_get_member(call) : "";
    const char* path = g_dbus_message_get_path(call);
    GVariant* body = g_dbus_message_get_body(call);
    if (member == "GetAll") {
        const char* interface = nullptr;
        g_variant_get(body, "(&s)", &interface);
        reply(call, g_variant_new("(@a{sv})", properties(interface, path)));
    } else if (member == "Get") {
        const char* interface = nullptr;
        const char* name = nullptr;
        g_variant_get(body, "(&s&s)", &interface, &name);
        GVariant* all = properties(interface, path);
        // Get looks the name up in the GetAll dictionary; ref_sink then unref frees that floating
        // dictionary.
        GVariant* value = g_variant_lookup_value(all, name, nullptr);
        g_variant_unref(g_variant_ref_sink(all));
        if (value)
            reply(call, g_variant_new("(v)", value));
        else
            refuse(call, "org.freedesktop.DBus.Error.InvalidArgs", "no such property");
    } else if (member == "Set") {
        // Property writes are accepted and ignored.
        reply(call, nullptr);
    } else if (member == "OpenSession") {
        const char* algorithm = nullptr;
        g_variant_get(body, "(&sv)", &algorithm, nullptr);
        // Only "plain" is accepted; it has an empty output, and every session gets the same
        // sessionPath.
        if (std::strcmp(algorithm, "plain") == 0)
            reply(call, g_variant_new("(vo)", g_variant_new_string(""), sessionPath));
        else
            refuse(call, "org.freedesktop.DBus.Error.NotSupported", "plain sessions only");
    } else if (member == "SearchItems") {
        search(call, body);
    } else if (member == "Unlock") {
        // Locked: nothing unlocked, and the prompt path to run; unlocked: the requested paths are
        // echoed back as unlocked with no prompt.
        reply(call, locked() ? g_variant_new("(@aoo)", pathList({}), promptPath)
                             : g_variant_new("(@aoo)", g_variant_get_child_value(body, 0), "/"));
    } else if (member == "GetSecrets") {
        getSecrets(call, body);
    } else if (member == "GetSecret") {
        // Called on the item's own path; locked mode and an unknown item both get IsLocked.
        if (!locked() && items.count(path))
            reply(call, g_variant_new("(@(oayays))", encodedSecret(items[path].secret)));
        else
            refuse(call, "org.freedesktop.Secret.Error.IsLocked", "locked");
    } else if (member == "ReadAlias") {
        // Every alias resolves to the one collection.
        reply(call, g_variant_new("(o)", collectionPath));
    } else if (member == "CreateItem") {
        createItem(call, body);
    } else if (member == "Prompt") {
        reply(call, nullptr); // and the prompt stays open
        g_print("prompt pending\n"); // tests wait for it
        fflush(stdout);
    } else if (member == "Dismiss") {
        reply(call, nullptr);
        // The Dismiss reply is sent before the Completed signal, so the caller sees its method
        // return first.
        completeDismissed();
    } else {
        refuse(call, "org.freedesktop.DBus.Error.UnknownMethod", "not in the stand-in");
    }
}

// Takes over the message reference handed on by takeCalls, answers it on the main loop, releases
// it, and runs only once.
gboolean answerLater(gpointer data)
{
    auto* call = static_cast<GDBusMessage*>(data);
    answer(call);
    g_object_unref(call);
    return G_SOURCE_REMOVE;
}

// The calls that do a keyring's work: a slow keyring takes its time over them.
bool slowCall(GDBusMessage* call)
{
    const char* member = g_dbus_message_get_member(call);
    return mode == Mode::Slow && member && (std::strcmp(member, "SearchItems") == 0 || std::strcmp(member, "CreateItem") == 0);
}

// Runs on GDBus's own thread: every call to us is taken out of its hands and
// answered on the main loop, or dropped when the stand-in is silent.
GDBusMessage* takeCalls(GDBusConnection*, GDBusMessage* message, gboolean incoming, gpointer)
{
    // Outgoing messages and incoming signals and replies pass unchanged, among them the reply to
    // RequestName in main.
    if (!incoming || g_dbus_message_get_message_type(message) != G_DBUS_MESSAGE_TYPE_METHOD_CALL)
        return message;
    const char* to = g_dbus_message_get_path(message);
    // Unref releases the filter's reference and returning null drops the message, so the caller
    // gets no reply at all and waits for its time-out.
    if (mode == Mode::Silent || !to || !g_str_has_prefix(to, "/org/freedesktop/secrets")) {
        g_object_unref(message);
        return nullptr;
    }
    // The filter's reference moves to the main-loop source; answering there keeps items and
    // itemsMade on one thread.
    if (slowCall(message))
        g_timeout_add(slowMs, answerLater, message);
    else
        g_idle_add(answerLater, message);
    return nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    // No argument means silent; any other unknown word exits with status 2 before the bus is
    // touched.
    const std::string asked = argc > 1 ? argv[1] : "silent";
    if (asked == "slow")
        mode = Mode::Slow;
    else if (asked == "locked")
        mode = Mode::Locked;
    else if (asked == "dismissed")
        mode = Mode::Dismissed;
    else if (asked != "silent") {
        g_printerr("secretsstandin: unknown mode %s (silent, slow, locked, dismissed)\n", asked.c_str());
        return 2;
    }
    GError* error = nullptr;
    bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        g_printerr("secretsstandin: %s\n", error->message);
        return 1;
    }
    // The filter is in place before RequestName, so no call reaches the name unfiltered once it is
    // owned.
    g_dbus_connection_add_filter(bus, takeCalls, nullptr, nullptr);
    GVariant* owned = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
        "org.freedesktop.DBus", "RequestName", g_variant_new("(su)", "org.freedesktop.secrets", 4u /* do not queue */),
        G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
    if (!owned) {
        g_printerr("secretsstandin: %s\n", error->message);
        return 1;
    }
    guint32 result = 0;
    g_variant_get(owned, "(u)", &result);
    g_variant_unref(owned);
    if (result != 1) { // not the primary owner
        g_printerr("secretsstandin: the name is taken\n");
        return 1;
    }
    g_main_loop_run(g_main_loop_new(nullptr, FALSE));
    return 0;
}
