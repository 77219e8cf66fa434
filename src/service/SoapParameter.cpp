/*
 * Turns typed values into the text or raw bytes that SoapEnvelope::request later writes, settling
 * format, validity and secrecy once per value.
 */
#include "service/SoapParameter.h"

#include <QLocale>

namespace {
bool isPasswordName(const QString &name) { return name.compare(QLatin1String("password"), Qt::CaseInsensitive) == 0; }
} // namespace

SoapParameter SoapParameter::text(const QString &name, const QString &value)
{
    SoapParameter p;
    p.m_name = name;
    p.m_text = value;
    // The name matches in any casing, so "Password" and "password" are both marked for ServiceCall
    // to mask in failure reasons.
    p.m_secret = isPasswordName(name);
    return p;
}

SoapParameter SoapParameter::dateTime(const QString &name, const QDateTime &value)
{
    SoapParameter p;
    p.m_name = name;
    // An invalid value leaves the text empty; ServiceCall then refuses the whole call before
    // anything is sent.
    p.m_valid = value.isValid();
    if (p.m_valid)
        p.m_text = value.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    return p;
}

SoapParameter SoapParameter::number(const QString &name, double value)
{
    SoapParameter p;
    p.m_name = name;
    // Fewest digits that read back as the same double: 0.1 gives "0.1".
    p.m_text = QLocale::c().toString(value, 'g', QLocale::FloatingPointShortest);
    return p;
}

SoapParameter SoapParameter::int16(const QString &name, qint16 value)
{
    SoapParameter p;
    p.m_name = name;
    p.m_text = QString::number(value);
    return p;
}

SoapParameter SoapParameter::boolean(const QString &name, bool value)
{
    SoapParameter p;
    p.m_name = name;
    p.m_text = value ? QStringLiteral("true") : QStringLiteral("false");
    return p;
}

SoapParameter SoapParameter::bytes(const QString &name, const QByteArray &value)
{
    SoapParameter p;
    p.m_name = name;
    p.m_bytes = value;
    p.m_isBytes = true;
    p.m_secret = true;
    return p;
}
