#pragma once

#include "InstallerSigner.h"
#include "RecordedRequest.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>

#include <memory>

class TestCertificates;
class FakeServiceThread;

// The service's web methods on 127.0.0.1 over HTTPS, on their four endpoints,
// plus a plain-HTTP root for the connectivity probe. Runs in a thread of its
// own, so a slow answer never holds up the client. Every public member is
// safe to call from the test's thread.
class FakeService {
public:
    enum class Fault {
        None,
        SoapFault, // HTTP 500 with a soap:Fault
        HttpError, // HTTP 503, no SOAP body
        MissingResult, // response element without its result
        NilResult, // result element with xsi:nil="true"
        MalformedXml, // body cut in the middle of an element
        CloseWithoutAnswer, // the connection is dropped once the request is read
        SlowAnswer, // the answer comes after `delayMs`
        Redirect, // 307 to another path of the same host
        RawBody, // HTTP 200 with the body given to setRawBody, whatever it holds
        EndlessAnswer, // HTTP 200, chunked, an envelope whose result never ends
        CloseWhenIdle, // the answer, then the kept connection closed after `delayMs`
    };

    FakeService();
    ~FakeService();

    bool start(const TestCertificates &certificates, QString *error = nullptr);
    void stop();

    // host:port of the endpoints, certificate from the trusted test CA.
    QString host() const;
    // Same endpoints, certificate from an authority the client does not trust.
    QString otherAuthorityHost() const;
    // Same endpoints, trusted authority but a certificate for another host name.
    QString wrongNameHost() const;
    // "http://127.0.0.1:port": answers any request, for the connectivity probe.
    QString siteAddress() const;

    // The card-payment page (POST, small HTML page; recorded like a call).
    static QString paymentPagePath() { return QStringLiteral("/talirowrapper/cartadicredito.aspx"); }

    // The throwaway publisher key made at start-up: GetInstallFile answers, by
    // default, a script signed with it that exits at once.
    const InstallerSigner &signer() const { return m_signer; }
    QString installerPublicKey() const { return m_signer.publicKeyBase64(); }

    // With accounts, methods taking credentials refuse any other pair
    // ("KO - 280", or "KO - Username o password errati" on the voice endpoint).
    void addAccount(const QString &username, const QString &password);
    // Every later call of `method` answers `text` (credentials unchecked).
    void setAnswer(const QString &method, const QString &text);
    // For SendSMSEx/SendPhone: the answer for one destination number.
    void setNumberAnswer(const QString &method, const QString &number, const QString &text);
    void setFault(Fault fault, int delayMs = 0);
    // The fault for `method` alone (over setFault's), the other methods answering.
    void setMethodFault(const QString &method, Fault fault);
    // Every later call answers these bytes as its body (Fault::RawBody).
    void setRawBody(const QByteArray &body);
    // Forgets answers, faults, accounts and records.
    void reset();

    QList<RecordedRequest> requests() const;
    RecordedRequest lastRequest() const;
    void clearRequests();

    // Used by the server thread.
    struct Reply {
        Fault fault = Fault::None;
        int delayMs = 0;
        QString text;
        QByteArray raw;
    };
    Reply answerFor(const RecordedRequest &request);
    void record(const RecordedRequest &request);

private:
    QString defaultAnswer(const RecordedRequest &request) const;

    InstallerSigner m_signer;
    QString m_defaultInstaller;
    mutable QMutex m_mutex;
    QHash<QString, QString> m_accounts;
    QHash<QString, QString> m_answers;
    QHash<QString, QHash<QString, QString>> m_numberAnswers;
    Fault m_fault = Fault::None;
    QHash<QString, Fault> m_methodFaults;
    int m_delayMs = 0;
    QByteArray m_rawBody;
    QList<RecordedRequest> m_requests;
    std::unique_ptr<FakeServiceThread> m_thread;
};
