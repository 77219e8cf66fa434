#pragma once

#include <QByteArray>
#include <QString>

class QTemporaryDir;

// The whole file at `path`, or "<missing>" when it cannot be read (so a
// comparison with the expected bytes fails with a readable value).
QByteArray readFile(const QString &path);

// Writes `bytes` as the whole file at `path`; false when the file could not
// be opened or not all of them were written.
[[nodiscard]] bool writeFile(const QString &path, const QByteArray &bytes);

// Writes `bytes` as the whole file `name` in `dir` and returns its path. One
// that could not be written is named in a warning; the test's own checks of
// what was read then fail.
QString writeFileIn(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes);
