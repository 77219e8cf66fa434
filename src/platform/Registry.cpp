#include "platform/Registry.h"

#include "common/Log.h"
#include "platform/RegistryStore.h"

namespace {

struct RootKey {
    const char *name;
    quint32 handle;
};

// The values of the predefined keys, so a root handle means the same as it
// always did.
const RootKey kRoots[] = {
    {"HKEY_CLASSES_ROOT", 0x80000000u}, {"HKEY_CURRENT_USER", 0x80000001u},     {"HKEY_LOCAL_MACHINE", 0x80000002u},
    {"HKEY_USERS", 0x80000003u},        {"HKEY_PERFORMANCE_DATA", 0x80000004u}, {"HKEY_CURRENT_CONFIG", 0x80000005u},
    {"HKEY_DYN_DATA", 0x80000006u},
};

// A value read whole must fit, with its terminating NUL, into this buffer.
constexpr qsizetype kReadBufferBytes = 255;

std::function<void(QString)> &formatErrorSink()
{
    static std::function<void(QString)> sink;
    return sink;
}

QString keyPathOf(qint32 root, const QString &subKey)
{
    const QString rootName = RegRootName(root);
    return subKey.isEmpty() ? rootName : rootName + QLatin1Char('\\') + subKey;
}

} // namespace

qint32 RegRootFromName(const QString &name)
{
    for (const RootKey &root : kRoots) {
        if (name == QLatin1String(root.name))
            return qint32(root.handle);
    }
    return 0;
}

QString RegRootName(qint32 root)
{
    for (const RootKey &key : kRoots) {
        if (qint32(key.handle) == root)
            return QLatin1String(key.name);
    }
    return QString();
}

void setRegistryFormatErrorSink(std::function<void(QString)> sink) { formatErrorSink() = std::move(sink); }

void RegSplitPath(QString &path, qint32 &root)
{
    if (path.endsWith(QLatin1Char('\\')) || !path.startsWith(QLatin1String("HKEY_"))) {
        const QString message = QStringLiteral("Incorrect Format:\n\n") + path;
        if (formatErrorSink())
            formatErrorSink()(message);
        else
            Log::line(message);
        root = 0;
        return;
    }
    const qsizetype slash = path.indexOf(QLatin1Char('\\'));
    if (slash < 0) {
        root = RegRootFromName(path);
        path.clear();
        return;
    }
    root = RegRootFromName(path.left(slash));
    path = path.mid(slash + 1);
}

QString RegReadString(QString &path, QString &valueName)
{
    qint32 root = 0;
    RegSplitPath(path, root);
    if (root == 0)
        return QString();

    const RegistryStore &store = RegistryStore::instance();
    const QString keyPath = keyPathOf(root, path);
    if (!store.keyExists(keyPath))
        return QStringLiteral("Error");
    const std::optional<QString> value = store.readValue(keyPath, valueName);
    if (!value || value->size() + 1 > kReadBufferBytes)
        return QStringLiteral("Error");

    // The read buffer was blank-filled and trimmed at both ends: leading
    // blanks of the value went with it, trailing ones sat before the NUL.
    qsizetype start = 0;
    while (start < value->size() && value->at(start) == QLatin1Char(' '))
        ++start;
    return value->mid(start);
}

void RegWriteString(QString &path, QString &valueName, QString &value)
{
    qint32 root = 0;
    RegSplitPath(path, root);
    if (root == 0)
        return;

    RegistryStore &store = RegistryStore::instance();
    const QString keyPath = keyPathOf(root, path);
    if (!store.keyExists(keyPath))
        return;
    store.writeValue(keyPath, valueName, value);
}
