#include "platform/RegistryStore.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>

namespace {

RegistryStore *g_injected = nullptr;

// QSettings gives '/' and '\' a meaning of their own in group and key names,
// so names are stored percent-encoded. Percent-encoding never yields '(' or
// ')', which keeps the two marker entries apart from every real value name.
const QString kKeyMarker = QStringLiteral("(key)");
const QString kDefaultValue = QStringLiteral("(default)");

QString encodedGroup(const QString &keyPath) { return QString::fromLatin1(QUrl::toPercentEncoding(keyPath)); }

QString encodedName(const QString &name)
{
    return name.isEmpty() ? kDefaultValue : QString::fromLatin1(QUrl::toPercentEncoding(name));
}

} // namespace

#ifdef Q_OS_WIN
// The system's own registry. QSettings would create a missing key on write,
// so every operation first asks the parent key whether the key is there.
class NativeRegistryStore : public RegistryStore {
public:
    bool keyExists(const QString &keyPath) const override
    {
        const qsizetype slash = keyPath.lastIndexOf(QLatin1Char('\\'));
        if (slash < 0)
            return true; // a root key
        const QSettings parent(keyPath.left(slash), QSettings::NativeFormat);
        return parent.childGroups().contains(keyPath.mid(slash + 1), Qt::CaseInsensitive);
    }

    std::optional<QString> readValue(const QString &keyPath, const QString &name) const override
    {
        if (!keyExists(keyPath))
            return std::nullopt;
        const QSettings key(keyPath, QSettings::NativeFormat);
        const QString entry = name.isEmpty() ? QStringLiteral("Default") : name;
        if (!key.contains(entry))
            return std::nullopt;
        return key.value(entry).toString();
    }

    bool writeValue(const QString &keyPath, const QString &name, const QString &value) override
    {
        if (!keyExists(keyPath))
            return false;
        QSettings key(keyPath, QSettings::NativeFormat);
        key.setValue(name.isEmpty() ? QStringLiteral("Default") : name, value);
        key.sync();
        return key.status() == QSettings::NoError;
    }
};
#endif

RegistryStore &RegistryStore::instance()
{
#ifdef Q_OS_WIN
    static NativeRegistryStore fallback;
#else
    static IniRegistryStore fallback;
#endif
    return g_injected ? *g_injected : fallback;
}

void RegistryStore::setInstance(RegistryStore *store) { g_injected = store; }

QString IniRegistryStore::defaultFileName()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/Calvento/registry.ini");
}

IniRegistryStore::IniRegistryStore() : m_fileName() { }

IniRegistryStore::IniRegistryStore(const QString &fileName) : m_fileName(fileName) { }

// The default file is resolved on every use: the configuration folder may
// change after the store was created (tests set their own home first).
QString IniRegistryStore::file() const { return m_fileName.isEmpty() ? defaultFileName() : m_fileName; }

bool IniRegistryStore::keyExists(const QString &keyPath) const
{
    QSettings ini(file(), QSettings::IniFormat);
    return ini.childGroups().contains(encodedGroup(keyPath));
}

std::optional<QString> IniRegistryStore::readValue(const QString &keyPath, const QString &name) const
{
    QSettings ini(file(), QSettings::IniFormat);
    if (!ini.childGroups().contains(encodedGroup(keyPath)))
        return std::nullopt;
    ini.beginGroup(encodedGroup(keyPath));
    const QString key = encodedName(name);
    if (!ini.contains(key))
        return std::nullopt;
    const QVariant value = ini.value(key);
    // A hand-edited entry with unquoted commas comes back as a list.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

bool IniRegistryStore::writeValue(const QString &keyPath, const QString &name, const QString &value)
{
    const QString file = this->file();
    QSettings ini(file, QSettings::IniFormat);
    if (!ini.childGroups().contains(encodedGroup(keyPath)))
        return false;
    if (QFileInfo::exists(file) && !QFileInfo(file).isWritable())
        return false;
    ini.beginGroup(encodedGroup(keyPath));
    ini.setValue(encodedName(name), value);
    ini.endGroup();
    ini.sync();
    return ini.status() == QSettings::NoError;
}

bool IniRegistryStore::createKey(const QString &keyPath)
{
    const QString file = this->file();
    QDir().mkpath(QFileInfo(file).absolutePath());
    QSettings ini(file, QSettings::IniFormat);
    ini.beginGroup(encodedGroup(keyPath));
    if (!ini.contains(kKeyMarker))
        ini.setValue(kKeyMarker, true);
    ini.endGroup();
    ini.sync();
    return ini.status() == QSettings::NoError;
}
