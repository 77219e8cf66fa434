#include "TestMain.h"

#include "addressbook/RecipientPicker.h"
#include "store/Database.h"
#include "store/Schema.h"

#include <QTemporaryDir>

namespace {
const QString Key = QStringLiteral("04423a8125634fcf4e4b");
}

class PickerTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::shared_ptr<Database> m_db;

    qint64 add(const QString &nome, const QString &cognome, const QString &rs, const QVariant &cell,
               const QVariant &fax = QString(), const QString &indirizzo = QString(), const QString &citta = QString())
    {
        m_db->run(QStringLiteral("INSERT INTO Rubrica (nome, cognome, ragionesociale, numerocellulare, numerofax, "
                                 "indirizzo, cap, citta, provincia) VALUES (?,?,?,?,?,?,?,?,?)"),
                  {nome, cognome, rs, cell, fax, indirizzo, indirizzo.isEmpty() ? QString() : QStringLiteral("67100"),
                   citta, indirizzo.isEmpty() ? QString() : QStringLiteral("AQ")});
        return m_db->lastInsertId();
    }

private slots:
    void initTestCase()
    {
        auto db = Database::open(m_dir.filePath(QStringLiteral("p.mdb")), Key, true);
        QVERIFY2(db, qPrintable(db.error()));
        m_db = db.value();
        QVERIFY(Schema::createAll(*m_db));
    }

    void init() { QVERIFY(m_db->exec(QStringLiteral("DELETE FROM Rubrica"))); }

    void selectionIsReadInGroupsOf50_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QList<qsizetype>>("sizes");
        QTest::newRow("50") << 50 << QList<qsizetype>{50};
        QTest::newRow("51") << 51 << QList<qsizetype>{50, 1};
        QTest::newRow("120") << 120 << QList<qsizetype>{50, 50, 20};
    }

    void selectionIsReadInGroupsOf50()
    {
        QFETCH(int, n);
        QFETCH(QList<qsizetype>, sizes);
        QList<qint64> ids;
        for (int i = 0; i < n; ++i)
            ids << 1000 - i; // selection order, not id order
        QList<qsizetype> got;
        QList<qint64> flat;
        for (const auto &c : RecipientPicker::chunks(ids)) {
            got << c.size();
            flat << c;
        }
        QCOMPARE(got, sizes);
        QCOMPARE(flat, ids);
    }

    void onlyContactsWithTheKindsDataArePicked_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("surnames");
        QTest::newRow("SMS") << "SMS" << QStringList{"Bianchi", "Verdi"};
        QTest::newRow("FAX") << "FAX" << QStringList{"Verdi"};
        QTest::newRow("POSTA") << "POSTA" << QStringList{"", "Verdi"};
        QTest::newRow("other kind") << "EMAIL" << QStringList();
    }

    void onlyContactsWithTheKindsDataArePicked()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, surnames);
        QList<qint64> ids;
        ids << add(QStringLiteral("Mario"), QStringLiteral("Bianchi"), QString(""), QStringLiteral("+393330000001"));
        ids << add(QStringLiteral("Anna"), QStringLiteral("Verdi"), QString(""), QStringLiteral("+393330000002"),
                   QStringLiteral("+39021234567"), QStringLiteral("Via Roma 1"), QStringLiteral("L'Aquila"));
        ids << add(QStringLiteral("Luca"), QStringLiteral("Neri"), QString(""), QVariant()); // NULL mobile
        ids << add(QStringLiteral("Ugo"), QString(""), QString(""), QString(""), QString(""),
                   QStringLiteral("Via Po 2"), QStringLiteral("Roma")); // name without surname: no letter
        ids << add(QString(""), QString(""), QStringLiteral("Rossi Srl"), QString(""), QString(""),
                   QStringLiteral("Via Po 3"), QStringLiteral("Roma"));
        auto picked = RecipientPicker::pick(*m_db, ids, kind);
        QVERIFY2(picked, qPrintable(picked.error()));
        QStringList got;
        for (const PickedContact &c : picked.value())
            got << c.cognome;
        got.sort();
        QCOMPARE(got, surnames);
    }

    void pickReadsEveryChunk()
    {
        QList<qint64> ids;
        for (int i = 0; i < 120; ++i)
            ids << add(QStringLiteral("N%1").arg(i), QStringLiteral("C%1").arg(i), QString(""),
                       QStringLiteral("+39333%1").arg(1000000 + i));
        auto picked = RecipientPicker::pick(*m_db, ids, QStringLiteral("SMS"));
        QVERIFY(picked);
        QCOMPARE(picked.value().size(), 120);
    }

    void searchNeedsEveryWordInSomeColumn()
    {
        add(QStringLiteral("Mario"), QStringLiteral("Rossi"), QString(""), QString(""), QString(""),
            QStringLiteral("Via Roma"), QStringLiteral("Roma"));
        add(QStringLiteral("Anna"), QStringLiteral("D'Amico"), QString(""), QString(""), QString(""),
            QStringLiteral("Via Po"), QStringLiteral("L'Aquila"));
        add(QStringLiteral("Promo"), QStringLiteral("Verdi"), QString(""), QString(""));

        auto count = [this](const QString &text) {
            auto r = RecipientPicker::list(*m_db, text);
            return r ? int(r.value().size()) : -1;
        };
        QCOMPARE(count(QString()), 3);
        QCOMPARE(count(QStringLiteral("ROM")), 2);       // Roma and Promo, any case
        QCOMPARE(count(QStringLiteral("rom mario")), 1);
        QCOMPARE(count(QStringLiteral("d'amico")), 1);   // quotes are plain text
        QCOMPARE(count(QStringLiteral("l'aquila anna")), 1);
        QCOMPARE(count(QStringLiteral("nessuno")), 0);
    }

    void listShowsWhichChannelsArePresent()
    {
        add(QStringLiteral("Anna"), QStringLiteral("Verdi"), QString(""), QStringLiteral("+393330000002"),
            QString(""), QStringLiteral("Via Roma 1"), QStringLiteral("Roma"));
        add(QStringLiteral("Luca"), QStringLiteral("Neri"), QString(""), QVariant(), QStringLiteral("+39021234567"));
        auto r = RecipientPicker::list(*m_db, QString());
        QVERIFY(r);
        QCOMPARE(r.value().size(), 2);
        for (const PickerListRow &row : r.value()) {
            const bool anna = row.nome == QLatin1String("Anna");
            QCOMPARE(row.hasMobile, anna);
            QCOMPARE(row.hasFax, !anna);
            QCOMPARE(row.hasPostalAddress, anna);
            QVERIFY(!row.hasEmail);
        }
    }
};

REVO_TEST_MAIN(PickerTest)
#include "tst_picker.moc"
