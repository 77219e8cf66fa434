// The configuration page's OK with a new shared path: checking the path,
// copying a 200 MB working database there and writing the location file,
// versus QFile::copy of the same file into the same folder. Goal: at most 1.2x.

#include "TestHome.h"
#include "app/DatabaseLocationChange.h"
#include "app/Startup.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char *argv[])
{
    TestHome home;
    QCoreApplication app(argc, argv);
    const Startup::Folders f = Startup::folders(home.documents(), QCoreApplication::applicationDirPath());
    QDir().mkpath(f.dataFolder);
    {
        QFile db(f.workingDatabase);
        if (!db.open(QIODevice::WriteOnly))
            return 1;
        QByteArray block(1024 * 1024, Qt::Uninitialized);
        for (int mb = 0; mb < 200; ++mb) {
            QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(block.data()), block.size() / 4);
            db.write(block);
        }
    }
    QTemporaryDir shared(home.path() + QStringLiteral("/shared-XXXXXX"));
    const QString target = shared.filePath(QStringLiteral("database.mdb"));
    const QString baseline = shared.filePath(QStringLiteral("baseline.mdb"));

    constexpr int Rounds = 5;
    std::vector<double> okMs, copyMs;
    QElapsedTimer t;
    // One untimed round of each, so both start from a warm cache.
    for (int round = -1; round < Rounds; ++round) {
        QFile::remove(target);
        QFile::remove(baseline);
        QFile::remove(f.locationFile);

        t.start();
        if (!QFile::copy(f.workingDatabase, baseline))
            return 1;
        const double copy = t.nsecsElapsed() / 1e6;

        t.restart();
        if (!DatabaseLocationChange::applyShared(f, target, QStringLiteral("chiave")))
            return 1;
        const double ok = t.nsecsElapsed() / 1e6;
        if (round >= 0) {
            copyMs.push_back(copy);
            okMs.push_back(ok);
        }
    }
    std::sort(okMs.begin(), okMs.end());
    std::sort(copyMs.begin(), copyMs.end());
    const double okMedian = okMs[Rounds / 2];
    const double copyMedian = copyMs[Rounds / 2];
    std::printf("location OK, 200 MB copied (median of %d): %9.1f ms\n", Rounds, okMedian);
    std::printf("QFile::copy, same file, same folder:       %9.1f ms\n", copyMedian);
    std::printf("ratio OK / QFile::copy:                    %9.2f (goal at most 1.2)\n", okMedian / copyMedian);
    return 0;
}
