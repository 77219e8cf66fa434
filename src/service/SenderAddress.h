#pragma once

#include "common/Result.h"

#include <QStringList>

class Database;

// The account holder's postal address, fetched from the service once.
namespace SenderAddress {

// The six columns made of a GetAdminData answer: the first five fields as
// they come (missing ones empty, extra ones ignored) and "Italy".
QStringList fieldsOf(const QString &answer);

// The service's refusal: "KO" alone or followed by its code ("KO - 279").
// A sender name that merely starts with those letters ("KOALA SRL") is an address.
bool isRefusal(const QString &answer);

// Fetches and stores the address when DatiAmministratore has no row. A refusal
// or a failed call stores nothing, so the next check asks again.
Status CheckDatiAmministratore(Database &db, const QString &username, const QString &password);

} // namespace SenderAddress
