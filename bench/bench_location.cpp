// The configuration page's OK with a new shared path: checking the path,
// copying a 200 MB working database there and writing the location file,
// versus the simplest fast copy of the same file into the same folder: the
// kernel's own (copy_file_range into a new file, sendfile where the file
// system refuses it). Goal: at most 1.2x.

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
#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

bool kernelCopy(const QString &from, const QString &to)
{
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
    const int out = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    struct stat st { };
    bool ok = in >= 0 && out >= 0 && ::fstat(in, &st) == 0;
    bool copyRange = true;
    for (off_t done = 0; ok && done < st.st_size;) {
        const size_t chunk = size_t(std::min<off_t>(st.st_size - done, 1 << 30));
        const ssize_t n
            = copyRange ? ::copy_file_range(in, nullptr, out, nullptr, chunk, 0) : ::sendfile(out, in, nullptr, chunk);
        if (n < 0 && copyRange) {
            copyRange = false;
            continue;
        }
        ok = n > 0;
        done += n;
    }
    if (in >= 0)
        ::close(in);
    if (out >= 0)
        ok = ::close(out) == 0 && ok;
    return ok;
}

} // namespace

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
        if (!kernelCopy(f.workingDatabase, baseline))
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
    std::printf("kernel copy, same file, same folder:       %9.1f ms\n", copyMedian);
    std::printf("ratio OK / kernel copy:                    %9.2f (goal at most 1.2)\n", okMedian / copyMedian);
    return 0;
}
