/*
 * Keeps the device's current and factory endpoints behind one mutex, next to unguarded globals for
 * the user interface and two atomic flags. ResetDeviceGlobals fills them all during static
 * initialisation, so the objects it touches must be defined above s_loaded: within one source
 * file, initialisation follows the order of definition.
 */
#include "link/DeviceEndpoint.h"

#include "model/SharedGlobals.h"
#include "platform/NetGuard.h"

#include <mutex>
#include <optional>

// Load state from ResetDeviceGlobals() below, not from initialisers.
QString g_strUpdateFile;
QString& g_strUpdateFileName = g_strUpdateFile;
QStringList g_arrMenuPaths;
std::atomic<int> g_bSocketReplyDone;
std::atomic<int> g_bSocketFeedReplies;

namespace {

std::mutex s_endpointMutex;
DeviceEndpoint s_device;  // guarded by s_endpointMutex
DeviceEndpoint s_factory; // guarded by s_endpointMutex

DeviceEndpoint DefaultEndpoint()
{
    return {QString::fromLatin1(kDefaultDeviceIp), kDefaultDevicePort};
}

void ResetDeviceGlobals()
{
    // The factory pair goes first because ResetDeviceEndpoint copies it. This drops an override,
    // so ApplyDeviceOverride has to run again after a global reset.
    SetFactoryEndpoint(DefaultEndpoint());
    ResetDeviceEndpoint();
    g_strUpdateFile.clear();
    g_arrMenuPaths.clear();
    g_bSocketReplyDone = 1;
    g_bSocketFeedReplies = 1;
}

// The load state exists before anything else runs, and every reset of the
// model's globals returns to it.
[[maybe_unused]] const bool s_loaded = (ResetDeviceGlobals(), AddGlobalReset(ResetDeviceGlobals), true);

} // namespace

DeviceEndpoint GetDeviceEndpoint()
{
    // The copy is made before the lock is released, so address and port belong together.
    std::lock_guard lock(s_endpointMutex);
    return s_device;
}

void SetDeviceEndpoint(const DeviceEndpoint& endpoint)
{
    std::lock_guard lock(s_endpointMutex);
    s_device = endpoint;
}

DeviceEndpoint GetFactoryEndpoint()
{
    std::lock_guard lock(s_endpointMutex);
    return s_factory;
}

void SetFactoryEndpoint(const DeviceEndpoint& endpoint)
{
    std::lock_guard lock(s_endpointMutex);
    s_factory = endpoint;
}

void ResetDeviceEndpoint()
{
    std::lock_guard lock(s_endpointMutex);
    s_device = s_factory;
}

bool ApplyDeviceOverride()
{
    const QString value = qEnvironmentVariable("QUORIX_DEVICE");
    if (value.isEmpty())
        return true;
    const std::optional<qx::DeviceAddress> address = qx::ParseDeviceAddress(value);
    if (!address)
        return false;
    // One lock spans both pairs, so no reader sees them half changed. Calling the setters here
    // would lock the non-recursive mutex twice.
    std::lock_guard lock(s_endpointMutex);
    s_factory.ip = address->host;
    if (address->port)
        s_factory.port = *address->port;
    s_device = s_factory;
    return true;
}
