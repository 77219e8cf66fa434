#pragma once

#include "common/Result.h"

#include <QString>

class Database;

// Claims on queued rows, so that installations sharing one database never
// send the same row twice. A claim names its holder ("installation/process")
// and the time it was made or last renewed; it ends with the row's archiving.
namespace QueueClaims {

enum class Claim {
    Taken, // this process holds the row now
    OtherInstallation, // another live holder has it
    Gone, // the row is no longer queued
};

// This process as a claim holder: the installation's identity and the process id.
QString holder();
// The installation part of a holder.
QString installationOf(const QString &holder);

// How long another installation's claim is honoured after its last renewal:
// the call time-out plus a margin.
qint64 staleAfterMs();

// In its own BEGIN IMMEDIATE transaction: takes the row unless a live holder
// has it. A claim of this installation whose process is gone (a crash) is
// taken back; one of another installation only once it is stale.
Result<Claim> claim(Database &db, qint64 queueId, const QString &holder, qint64 nowMs, qint64 staleAfterMs);

// Just before a call: true when the row is still queued and still held by
// `holder`; renews the claim's time.
Result<bool> renew(Database &db, qint64 queueId, const QString &holder, qint64 nowMs);

} // namespace QueueClaims
