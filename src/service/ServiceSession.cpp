/*
 * Shares one network manager per thread: the first live scope registers itself, and the static
 * calls reach its lazily made manager through that pointer.
 */
#include "service/ServiceSession.h"

#include <QNetworkAccessManager>

namespace {
thread_local ServiceSession *outermost = nullptr;
} // namespace

ServiceSession::ServiceSession()
{
    if (!outermost)
        outermost = this;
}

ServiceSession::~ServiceSession()
{
    if (outermost != this)
        return;
    // Cleared first, so manager() cannot hand out the manager while it is being destroyed.
    outermost = nullptr;
    // The manager goes with its connection and its network thread.
    m_manager.reset();
}

QNetworkAccessManager *ServiceSession::manager()
{
    if (!outermost)
        return nullptr;
    if (!outermost->m_manager)
        outermost->m_manager = std::make_unique<QNetworkAccessManager>();
    return outermost->m_manager.get();
}

void ServiceSession::callFailed()
{
    if (outermost && outermost->m_manager)
        outermost->m_manager->clearConnectionCache();
}
