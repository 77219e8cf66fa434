#pragma once

#include <QString>
#include <optional>

// String values under keys addressed by full path ("HKEY_LOCAL_MACHINE\SOFTWARE\X").
// Keys are never created through this interface: writing under a missing key
// is refused.
class RegistryStore {
public:
    virtual ~RegistryStore() = default;
    virtual bool keyExists(const QString &keyPath) const = 0;
    // nullopt when the key or the value does not exist.
    virtual std::optional<QString> readValue(const QString &keyPath, const QString &name) const = 0;
    // false when the key does not exist or the store refused the write.
    virtual bool writeValue(const QString &keyPath, const QString &name, const QString &value) = 0;

    // The store the program uses unless one was injected: the system registry
    // on Windows, an IniRegistryStore elsewhere.
    static RegistryStore &instance();
    // Not owned; nullptr goes back to the default store.
    static void setInstance(RegistryStore *store);
};

// The Linux store: an INI file, one group per key path, one entry per value.
class IniRegistryStore : public RegistryStore {
public:
    // $XDG_CONFIG_HOME/Calvento/registry.ini
    IniRegistryStore();
    explicit IniRegistryStore(const QString &fileName);

    static QString defaultFileName();
    QString fileName() const { return file(); }

    bool keyExists(const QString &keyPath) const override;
    std::optional<QString> readValue(const QString &keyPath, const QString &name) const override;
    bool writeValue(const QString &keyPath, const QString &name, const QString &value) override;

    // For installation and test set-up only; the program itself never creates keys.
    bool createKey(const QString &keyPath);

private:
    QString file() const;
    QString m_fileName;
};
