// The test service as a program, for trying the client against a local peer:
//   revo-fakeservice --dir DIR [--user NAME --password SECRET]
// Makes a throwaway certificate authority in DIR, serves the web methods on
// 127.0.0.1 and writes DIR/service.env (HOST, CA, SITE, UPGRADE_KEY: the public
// key of the throwaway installer signer) once it is listening.
#include "FakeService.h"
#include "TestCertificates.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Calvento Revo test service"));
    parser.addHelpOption();
    QCommandLineOption dirOption(QStringLiteral("dir"), QStringLiteral("Folder for the certificates and service.env."),
                                 QStringLiteral("dir"));
    QCommandLineOption userOption(QStringLiteral("user"), QStringLiteral("Account user name."), QStringLiteral("name"));
    QCommandLineOption passwordOption(QStringLiteral("password"), QStringLiteral("Account password."),
                                      QStringLiteral("secret"));
    parser.addOptions({dirOption, userOption, passwordOption});
    parser.process(app);

    QTextStream err(stderr);
    if (!parser.isSet(dirOption)) {
        err << "revo-fakeservice: --dir is required\n";
        return 2;
    }
    const QString dir = QDir(parser.value(dirOption)).absolutePath();
    TestCertificates certificates(dir);
    QString error;
    if (!certificates.generate(&error)) {
        err << "revo-fakeservice: " << error << "\n";
        return 1;
    }
    FakeService service;
    if (!service.start(certificates, &error)) {
        err << "revo-fakeservice: " << error << "\n";
        return 1;
    }
    if (parser.isSet(userOption))
        service.addAccount(parser.value(userOption), parser.value(passwordOption));

    QSaveFile env(QDir(dir).filePath(QStringLiteral("service.env")));
    if (!env.open(QIODevice::WriteOnly)) {
        err << "revo-fakeservice: cannot write service.env\n";
        return 1;
    }
    QTextStream out(&env);
    out << "HOST=" << service.host() << "\n"
        << "CA=" << certificates.caFile() << "\n"
        << "SITE=" << service.siteAddress() << "\n"
        << "UPGRADE_KEY=" << service.installerPublicKey() << "\n";
    out.flush();
    env.commit();

    QTextStream(stdout) << "Test service on https://" << service.host() << " (probe " << service.siteAddress() << ")\n";
    return app.exec();
}
