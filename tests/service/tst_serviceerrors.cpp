#include "TestMain.h"

#include "common/Settings.h"
#include "service/ServiceErrorText.h"

namespace {
const QString kSite = QStringLiteral("http://www.calvento.example");
const QString kFallback
    = QStringLiteral("Errore non gestito o imprevisto contattare lo staff tecnico di Calvento Revo. ");
} // namespace

class TestServiceErrors : public QObject {
    Q_OBJECT
private slots:
    void init();
    void everyCodeGivesItsMessage_data();
    void everyCodeGivesItsMessage();
    void malformedResultsGiveFallback_data();
    void malformedResultsGiveFallback();
    void siteAddressComesFromSettings();
    void argumentIsNotChanged();
};

void TestServiceErrors::init() { Settings::setValue(QStringLiteral("site/address"), kSite); }

void TestServiceErrors::everyCodeGivesItsMessage_data()
{
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("message");
    const QList<QPair<const char *, const char *>> table = {
        {"299", "Codice fiscale o la partita iva non validi"},
        {"298", "Username non specificato.\""},
        {"297", "Password non specificata."},
        {"296", "Indirizzo non valido (Username)."},
        {"295", "L'utente inserito esiste già."},
        {"294", "Nome non specificato."},
        {"293", "Cognome non specificato."},
        {"292", "Indirizzo non specificato."},
        {"291", "Città non specificata."},
        {"290", "Stato non specificato."},
        {"289", "CAP non specificato."},
        {"288", "Provincia non specificata."},
        {"287", "Chiamata al Web Serivece non valida usare SOAP."},
        {"286", "Username ePassword non specificati"},
        {"285", "Errore nel mandare la Mail di conferma all'utente."},
        {"284",
         "L'utente non è attivo.\r\nE' necessario confermare l'iscrizione aprendo il link contenuto all'interno dell'email inviata in fase di iscrizione."},
        {"283", "SMS Type is not valid. It can be: NORMAL, FAST or NOTIFICATION"},
        {"282", "Impossibile recuperare il JobCode"},
        {"281", "Impossibile accreditare l'acquisto.Riprovare."},
        {"280", "Username o password errata."},
        {"279", "Impossibile ottenere i dati dell'utente."},
        {"277", "Codice notifica non valido."},
        {"276", "Credito Insufficiente per la spedizione."},
        {"101", "Errore Generico contattare lo staff tecnico di Calvento Revo. http://www.calvento.example"},
    };
    for (const auto &[code, message] : table)
        QTest::newRow(code) << QStringLiteral("KO - ") + QLatin1String(code) << QString::fromUtf8(message);
    QTest::newRow("words after the code ignored") << "KO - 280 utente sconosciuto"
                                                  << "Username o password errata.";
    QTest::newRow("code right after KO -, no blank needed") << "KO - 276\r\n"
                                                            << "Credito Insufficiente per la spedizione.";
}

void TestServiceErrors::everyCodeGivesItsMessage()
{
    QFETCH(QString, result);
    QFETCH(QString, message);
    QCOMPARE(ServiceErrorText(result), message);
}

void TestServiceErrors::malformedResultsGiveFallback_data()
{
    QTest::addColumn<QString>("result");
    QTest::newRow("KO alone") << "KO";
    QTest::newRow("KO dash") << "KO - ";
    QTest::newRow("empty") << "";
    QTest::newRow("unknown code 278") << "KO - 278";
    QTest::newRow("unknown code 100") << "KO - 100";
    QTest::newRow("quoted code leaves two digits") << "KO - \"280\"";
    QTest::newRow("two-digit code") << "KO - 28";
    QTest::newRow("one-digit code") << "KO - 2";
    QTest::newRow("not a number") << "KO - abc";
    QTest::newRow("code shifted by one blank") << "KO -  280";
    QTest::newRow("tab is no blank") << "KO - \t28";
}

void TestServiceErrors::malformedResultsGiveFallback()
{
    QFETCH(QString, result);
    QCOMPARE(ServiceErrorText(result), kFallback + kSite);
}

void TestServiceErrors::siteAddressComesFromSettings()
{
    Settings::setValue(QStringLiteral("site/address"), QStringLiteral("http://prova.example:8080"));
    QCOMPARE(ServiceErrorText(QStringLiteral("KO - 101")),
             QStringLiteral("Errore Generico contattare lo staff tecnico di Calvento Revo. http://prova.example:8080"));
    // An address set without its scheme is still written in full.
    Settings::setValue(QStringLiteral("site/address"), QStringLiteral("www.altro.example"));
    QCOMPARE(ServiceErrorText(QStringLiteral("KO - 999")), kFallback + QStringLiteral("http://www.altro.example"));
}

void TestServiceErrors::argumentIsNotChanged()
{
    const QString result = QStringLiteral("KO - \"28\"");
    const QString copy = result;
    ServiceErrorText(result);
    QCOMPARE(result, copy);
}

REVO_TEST_MAIN(TestServiceErrors)
#include "tst_serviceerrors.moc"
