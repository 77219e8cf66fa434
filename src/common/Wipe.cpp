/*
 * Zeroes a buffer in a way the compiler may not drop, then empties the string that held it.
 */
#include "common/Wipe.h"

#include <cstring>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

void Wipe::bytes(void *data, size_t size)
{
    if (!data || size == 0)
        return;
#ifdef Q_OS_WIN
    SecureZeroMemory(data, size);
#elif defined(__GLIBC__)
    explicit_bzero(data, size);
#else
    // volatile keeps these writes, which nothing reads later, from being optimised away.
    volatile unsigned char *p = static_cast<volatile unsigned char *>(data);
    while (size--)
        *p++ = 0;
#endif
}

void Wipe::text(QString &secret)
{
    // constData() does not detach; data() on a shared text would copy it first and wipe only the
    // copy.
    if (secret.data_ptr().isMutable())
        bytes(const_cast<QChar *>(secret.constData()), size_t(secret.size()) * sizeof(QChar));
    secret.clear();
}

void Wipe::bytes(QByteArray &secret)
{
    if (secret.data_ptr().isMutable())
        bytes(const_cast<char *>(secret.constData()), size_t(secret.size()));
    secret.clear();
}
