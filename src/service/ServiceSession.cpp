#include "service/ServiceSession.h"

#include <QNetworkAccessManager>

namespace {
thread_local ServiceSession *outermost = nullptr;
thread_local QNetworkAccessManager *kept = nullptr;
} // namespace

ServiceSession::ServiceSession()
{
    if (!outermost) {
        outermost = this;
        m_outermost = true;
    }
}

ServiceSession::~ServiceSession()
{
    if (!m_outermost)
        return;
    kept = nullptr;
    outermost = nullptr;
    // The manager goes with its connection and its network thread.
    m_manager.reset();
}

QNetworkAccessManager *ServiceSession::manager()
{
    if (!outermost)
        return nullptr;
    if (!outermost->m_manager) {
        outermost->m_manager = std::make_unique<QNetworkAccessManager>();
        kept = outermost->m_manager.get();
    }
    return kept;
}

void ServiceSession::callFailed()
{
    if (kept)
        kept->clearConnectionCache();
}
