/*
 * Stores the single registered host in a file-local pointer, which hostSet replaces and hostGet
 * reads.
 */
#include "core/workspace/KyModuleHostIntf.h"

namespace {
KyModuleHostIntf* g_host = nullptr;  // GUI thread only
}  // namespace

KyModuleHostIntf* KyModuleHostIntf::hostGet() {
    return g_host;
}

void KyModuleHostIntf::hostSet(KyModuleHostIntf* host) {
    g_host = host;
}
