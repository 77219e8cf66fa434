#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// One request parameter of a web method: its element name and its value as it
// travels on the wire. Built only through the typed factories, so a value's
// wire form is decided once, here.
class SoapParameter {
public:
    static SoapParameter text(const QString &name, const QString &value);
    // Local time, "yyyy-MM-ddTHH:mm:ss". An invalid date-time makes the call fail.
    static SoapParameter dateTime(const QString &name, const QDateTime &value);
    // Invariant form whatever the locale: 20.5 is "20.5".
    static SoapParameter number(const QString &name, double value);
    static SoapParameter int16(const QString &name, qint16 value);
    static SoapParameter boolean(const QString &name, bool value);
    // Base64 on the wire. The bytes are kept as they are (shared, not copied)
    // and encoded once, straight into the envelope.
    static SoapParameter bytes(const QString &name, const QByteArray &value);

    const QString &name() const { return m_name; }
    // Empty for a byte array: see rawBytes().
    const QString &wireText() const { return m_text; }
    bool isBytes() const { return m_isBytes; }
    const QByteArray &rawBytes() const { return m_bytes; }
    bool isValid() const { return m_valid; }
    // Passwords and file contents never reach a log or an error text.
    bool isSecret() const { return m_secret; }

private:
    QString m_name;
    QString m_text;
    QByteArray m_bytes;
    bool m_isBytes = false;
    bool m_valid = true;
    bool m_secret = false;
};
