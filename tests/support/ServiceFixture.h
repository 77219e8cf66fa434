/*
 * Starts an HTTPS test service on newly generated certificates and writes its host, authority file
 * and site address into the settings the client reads. start() must come first, because those
 * values come from the running service; pointAtService() can then be called again to set another
 * timeout.
 */
#pragma once

#include "common/Settings.h"
#include "fakeservice/FakeService.h"
#include "fakeservice/TestCertificates.h"

#include <QtTest>

// The HTTPS test service with its throwaway authority, and the settings that
// point the client at it.
struct ServiceFixture {
    TestCertificates certificates;
    FakeService service;

    bool start()
    {
        QString error;
        // The certificates come first because the service starts from them; if they fail, it is
        // not started.
        if (!certificates.generate(&error) || !service.start(certificates, &error)) {
            qWarning() << error;
            return false;
        }
        pointAtService();
        return true;
    }

    void pointAtService(qint64 timeoutMs = 10000)
    {
        Settings::setValue(QStringLiteral("service/host"), service.host());
        Settings::setValue(QStringLiteral("service/caCertificates"), certificates.caFile());
        Settings::setValue(QStringLiteral("service/timeoutMs"), timeoutMs);
        Settings::setValue(QStringLiteral("site/address"), service.siteAddress());
    }
};
