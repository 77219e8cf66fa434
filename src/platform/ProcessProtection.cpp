/*
 * Clears the Linux process's dumpable flag; on other systems it just returns true.
 */
#include "platform/ProcessProtection.h"

#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif

bool protectProcessMemory()
{
#ifdef Q_OS_LINUX
    return ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0;
#else
    return true;
#endif
}
