// A Secret Service that never answers, as a hung keyring daemon or one
// waiting on a prompt: it owns org.freedesktop.secrets on the session bus and
// drops every call made to it, so callers wait for their D-Bus time-out.
#include <gio/gio.h>

static GDBusMessage* dropCalls(GDBusConnection* connection, GDBusMessage* message, gboolean incoming, gpointer data)
{
    (void)connection;
    (void)data;
    if (incoming && g_dbus_message_get_message_type(message) == G_DBUS_MESSAGE_TYPE_METHOD_CALL) {
        g_object_unref(message);
        return NULL;
    }
    return message;
}

int main(void)
{
    GError* error = NULL;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, NULL, &error);
    if (!bus) {
        g_printerr("silentsecrets: %s\n", error->message);
        return 1;
    }
    g_dbus_connection_add_filter(bus, dropCalls, NULL, NULL);
    GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
        "org.freedesktop.DBus", "RequestName", g_variant_new("(su)", "org.freedesktop.secrets", 4u /* do not queue */),
        G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, NULL, &error);
    if (!reply) {
        g_printerr("silentsecrets: %s\n", error->message);
        return 1;
    }
    guint32 result = 0;
    g_variant_get(reply, "(u)", &result);
    g_variant_unref(reply);
    if (result != 1) { // not the primary owner
        g_printerr("silentsecrets: the name is taken\n");
        return 1;
    }
    g_main_loop_run(g_main_loop_new(NULL, FALSE));
    return 0;
}
